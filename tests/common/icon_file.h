// The images of a program's .ico file as the resource compiler takes them: for each, the size
// and bits per pixel of its directory entry, and what its data really is (a DIB whose
// header agrees with the entry, or a PNG of that size), so that a test sees an image that
// Windows would not load as the entry says.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

struct IconImage {
  int size;          // pixels across and down; 256 is 0 in the directory
  int bitsPerPixel;  // as the directory entry says
  bool png;          // the data is a PNG (IHDR of that size, 8-bit RGBA)
  bool consistent;   // a DIB header or a PNG of the entry's size and depth
  bool operator==(const IconImage& o) const {
    return size == o.size && bitsPerPixel == o.bitsPerPixel && png == o.png && consistent == o.consistent;
  }
};

inline std::vector<IconImage> ReadIconImages(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto le = [&b](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | (at + i < b.size() ? b[at + i] : 0);
    return v;
  };
  const auto be = [&b](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | (at + i < b.size() ? b[at + i] : 0);
    return v;
  };
  std::vector<IconImage> images;
  if (b.size() < 6 || le(2, 2) != 1) return images;
  for (std::uint32_t i = 0; i < le(4, 2) && 6 + 16 * (i + 1) <= b.size(); ++i) {
    const std::size_t entry = 6 + 16 * i;
    IconImage image{b[entry] == 0 ? 256 : b[entry], static_cast<int>(le(entry + 6, 2)), false, false};
    const std::size_t bytes = le(entry + 8, 4), at = le(entry + 12, 4);
    if (at + bytes > b.size() || bytes < 40 || b[entry] != b[entry + 1]) {
      images.push_back(image);
      continue;
    }
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    image.png = std::equal(signature, signature + 8, b.begin() + static_cast<std::ptrdiff_t>(at));
    if (image.png) {
      // IHDR: width, height, bit depth 8, colour type 6 (RGBA).
      image.consistent = be(at + 12) == 0x49484452u && be(at + 16) == static_cast<std::uint32_t>(image.size) &&
                         be(at + 20) == static_cast<std::uint32_t>(image.size) && b[at + 24] == 8 &&
                         b[at + 25] == 6 && image.bitsPerPixel == 32;
    } else {
      // BITMAPINFOHEADER (the height counts the image and its mask), the colours it uses (all
      // that its depth holds when it says 0), the image rows and the mask rows, each padded to
      // 4 bytes: nothing missing, nothing over.
      const std::uint32_t colours = le(at + 32, 4) != 0 ? le(at + 32, 4) : 1u << image.bitsPerPixel;
      const std::size_t rows = static_cast<std::size_t>(image.size);
      const std::size_t expected = 40 + 4 * colours + rows * ((rows * image.bitsPerPixel + 31) / 32 * 4) +
                                   rows * ((rows + 31) / 32 * 4);
      image.consistent = le(at, 4) == 40 && le(at + 4, 4) == static_cast<std::uint32_t>(image.size) &&
                         le(at + 8, 4) == static_cast<std::uint32_t>(2 * image.size) &&
                         le(at + 14, 2) == static_cast<std::uint32_t>(image.bitsPerPixel) &&
                         image.bitsPerPixel <= 8 && colours <= (1u << image.bitsPerPixel) && bytes == expected;
    }
    images.push_back(image);
  }
  return images;
}

// The size and bits per pixel of each image, in order: what the directory of the icon group
// that the resource compiler makes from the file says of them.
inline std::vector<std::pair<int, int>> SizesAndDepths(const std::vector<IconImage>& images) {
  std::vector<std::pair<int, int>> out;
  for (const IconImage& image : images) out.push_back({image.size, image.bitsPerPixel});
  return out;
}

// A program icon of the suite: its first images (8-bit, in their order), then a 256-pixel
// PNG and the 8-bit images of the other small and large icon sizes of the display scales from
// 100 to 200 % (16 to 32 and 32 to 64 pixels), largest first.
inline std::vector<IconImage> IconImagesForEveryScale(const std::vector<int>& firstSizes) {
  std::vector<IconImage> images;
  for (int size : firstSizes) images.push_back({size, 8, false, true});
  images.push_back({256, 32, true, true});
  for (int size : {64, 48, 40, 32, 24, 20, 16})
    if (std::find(firstSizes.begin(), firstSizes.end(), size) == firstSizes.end())
      images.push_back({size, 8, false, true});
  return images;
}
