// Text that grows as it is appended to, for output whose length is not known beforehand (a
// report of up to 256 addresses, a JSON document). A few of std::basic_string's members, by
// the same names, without its library: in a program built without exceptions the standard
// string still brings the C++ run time's exception machinery (its length errors throw), about
// 200 KB. Storage comes from operator new, which ends the program when memory cannot be had,
// as the programs' allocations do; nothing else can fail.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

template <typename Unit>
class GrowingText {
 public:
  GrowingText() = default;
  GrowingText(const Unit* text) { Append(text, Length(text)); }  // NOLINT: converts as a string does
  GrowingText(std::size_t count, Unit unit) { append(count, unit); }
  GrowingText(const GrowingText& other) { Append(other.data(), other.size()); }
  GrowingText& operator=(const GrowingText& other) {
    if (this != &other) {
      size_ = 0;
      Append(other.data(), other.size());
    }
    return *this;
  }
  GrowingText(GrowingText&&) noexcept = default;
  GrowingText& operator=(GrowingText&&) noexcept = default;

  GrowingText& operator+=(const GrowingText& other) { return Append(other.data(), other.size()); }
  GrowingText& operator+=(const Unit* text) { return Append(text, Length(text)); }
  GrowingText& operator+=(Unit unit) { return Append(&unit, 1); }
  GrowingText& append(std::size_t count, Unit unit) {
    Reserve(size_ + count);
    for (std::size_t i = 0; i < count; ++i) units_[size_++] = unit;
    units_[size_] = Unit();
    return *this;
  }
  GrowingText& append(const Unit* text, std::size_t length) { return Append(text, length); }

  // Always terminated; an empty text is "".
  const Unit* c_str() const { return units_ ? units_.get() : &Empty; }
  const Unit* data() const { return c_str(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Unit back() const { return units_[size_ - 1]; }
  void pop_back() { units_[--size_] = Unit(); }
  Unit operator[](std::size_t at) const { return units_[at]; }

  friend GrowingText operator+(GrowingText left, const GrowingText& right) { return left += right; }
  friend GrowingText operator+(GrowingText left, const Unit* right) { return left += right; }
  friend bool operator==(const GrowingText& left, const GrowingText& right) {
    return left.size_ == right.size_ && std::memcmp(left.data(), right.data(), left.size_ * sizeof(Unit)) == 0;
  }

 private:
  static constexpr Unit Empty = Unit();

  static std::size_t Length(const Unit* text) {
    std::size_t length = 0;
    while (text != nullptr && text[length] != Unit()) ++length;
    return length;
  }

  void Reserve(std::size_t size) {
    if (units_ && size < capacity_) return;
    std::size_t capacity = capacity_ < 64 ? 64 : capacity_;
    while (capacity <= size) capacity *= 2;
    std::unique_ptr<Unit[]> units(new Unit[capacity]);
    if (size_ > 0) std::memcpy(units.get(), units_.get(), size_ * sizeof(Unit));
    units[size_] = Unit();
    units_ = std::move(units);
    capacity_ = capacity;
  }

  GrowingText& Append(const Unit* text, std::size_t length) {
    Reserve(size_ + length);
    if (length > 0) std::memmove(units_.get() + size_, text, length * sizeof(Unit));
    size_ += length;
    units_[size_] = Unit();
    return *this;
  }

  std::unique_ptr<Unit[]> units_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
