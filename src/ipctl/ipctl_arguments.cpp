/*
 * Turns the argument vector into an IpctlCommand or, at the first thing wrong, into a message
 * number with up to two texts for it. One pass looks for a help word, then the verb selects a set
 * of option bits, and a second pass reads each option against that set. Rules that span several
 * options come last, once it is known which were given. The texts kept in the command and the
 * error mostly point into argv, so argv must outlive both.
 */
#include "ipctl/ipctl_arguments.h"

#include "engine/change_outcome.h"
#include "engine/run_record.h"
#include "ipctl/ipctl_messages.h"
#include "support/bounded_text.h"

namespace {

WCHAR AsciiLower(WCHAR unit) { return unit >= TEXT('A') && unit <= TEXT('Z') ? unit - TEXT('A') + TEXT('a') : unit; }

// Whether text, up to its end or to stop (when stop is not 0), is word (lower case), ASCII
// letter case aside.
bool IsWord(const WCHAR* text, const char* word, WCHAR stop = 0) {
  // When text is the shorter, its terminator differs from the word's next letter and ends the
  // comparison, so nothing past the terminator is read.
  for (; *word != 0; ++text, ++word) {
    if (AsciiLower(*text) != static_cast<WCHAR>(*word)) return false;
  }
  // With stop '=', "--count=5" matches "--count", while "--counter" does not. Without a stop, text
  // must end where the word does.
  return *text == 0 || (stop != 0 && *text == stop);
}

bool IsHelpWord(const WCHAR* text) {
  return IsWord(text, "--help") || IsWord(text, "-h") || IsWord(text, "/?") || IsWord(text, "-?") ||
         IsWord(text, "/h") || IsWord(text, "/help");
}

// A decimal number of at most maxDigits digits and nothing else; false for anything else.
bool ReadNumber(const WCHAR* text, int maxDigits, std::uint32_t& value) {
  // The digit limit also keeps the sum from overflowing: callers pass at most 5, and 32 bits hold
  // any 9 digits. Leading zeros count as digits, so "0007" fails a limit of 3. value is written
  // only on success.
  std::uint32_t result = 0;
  int digits = 0;
  for (; *text != 0; ++text) {
    if (*text < TEXT('0') || *text > TEXT('9') || ++digits > maxDigits) return false;
    result = result * 10 + static_cast<std::uint32_t>(*text - TEXT('0'));
  }
  if (digits == 0) return false;
  value = result;
  return true;
}

// A mask as a dotted mask or as a prefix length: the mask, or 0 when text is neither.
std::uint32_t ReadMask(const WCHAR* text) {
  std::uint32_t value = 0;
  for (const WCHAR* at = text; *at != 0; ++at) {
    if (*at == TEXT('.')) return ParseDottedQuad(text, value) && MaskIsContiguous(value) ? value : 0;
  }
  return ReadNumber(text, 2, value) ? PrefixMask(value) : 0;
}

// One bit each, so that a verb's permitted options and the options already seen are both plain bit
// sets.
enum Option : unsigned {
  OptionAdapter = 1u << 0,
  OptionDefaultRoute = 1u << 1,
  OptionStart = 1u << 2,
  OptionCount = 1u << 3,
  OptionMask = 1u << 4,
  OptionSkipAsSource = 1u << 5,
  OptionCheck = 1u << 6,
  OptionJson = 1u << 7,
  OptionWait = 1u << 8,
  OptionAllowDisconnect = 1u << 9,
  OptionRun = 1u << 10,
};

struct OptionRow {
  const char* name;
  Option option;
  bool takesValue;
};

// Names must be in lower case, since IsWord lowers only the argument's letters.
constexpr OptionRow OptionTable[] = {
    {"--adapter", OptionAdapter, true},       {"--default-route", OptionDefaultRoute, false},
    {"--start", OptionStart, true},           {"--count", OptionCount, true},
    {"--mask", OptionMask, true},             {"--skip-as-source", OptionSkipAsSource, false},
    {"--check", OptionCheck, false},          {"--json", OptionJson, false},
    {"--wait", OptionWait, true},             {"--allow-disconnect", OptionAllowDisconnect, false},
    {"--run", OptionRun, true},
};

constexpr unsigned AdapterOptions = OptionAdapter | OptionDefaultRoute | OptionJson;
constexpr unsigned ChangeOptions = AdapterOptions | OptionStart | OptionCount | OptionMask | OptionCheck | OptionWait;
constexpr unsigned RemoveOptions = ChangeOptions | OptionAllowDisconnect;
constexpr unsigned AddOptions = ChangeOptions | OptionSkipAsSource;
// An undo names a run instead of an adapter and addresses, so this set does not build on
// AdapterOptions.
constexpr unsigned UndoOptions = OptionRun | OptionCheck | OptionJson | OptionAllowDisconnect | OptionWait;
constexpr unsigned HistoryOptions = OptionJson;

const OptionRow* FindOption(const WCHAR* argument) {
  for (const OptionRow& row : OptionTable) {
    if (IsWord(argument, row.name, TEXT('='))) return &row;
  }
  return nullptr;
}

// Returns false in every case, so that a caller can record the error and leave in one statement.
// The texts are kept as pointers, not copied.
bool Refuse(ArgumentError& error, int message, const WCHAR* first = nullptr, const WCHAR* second = nullptr) {
  error.message = message;
  error.first = first;
  error.second = second;
  return false;
}

// Reads --start: the address, and a prefix length after '/' when there is one.
bool ReadStart(const WCHAR* value, IpctlCommand& command, std::uint32_t& prefixMask, const WCHAR*& prefixText,
               ArgumentError& error) {
  WCHAR address[AddressTextChars];
  std::size_t length = 0;
  while (value[length] != 0 && value[length] != TEXT('/')) {
    // Leaves room for the terminator; a text too long for the buffer cannot be an address and is
    // refused before it is cut.
    if (length + 1 >= AddressTextChars) return Refuse(error, BadAddressMessage, value);
    address[length] = value[length];
    ++length;
  }
  address[length] = 0;
  if (!ParseDottedQuad(address, command.start)) return Refuse(error, BadAddressMessage, value);
  if (value[length] == TEXT('/')) {
    prefixText = value + length + 1;
    std::uint32_t prefix = 0;
    // A bare "/" has no digits and gives 0, as "/0" is meant to, so both are refused, and a
    // prefixMask of 0 can later mean that no prefix was given.
    prefixMask = ReadNumber(prefixText, 2, prefix) ? PrefixMask(prefix) : 0;
    if (prefixMask == 0) return Refuse(error, BadMaskMessage, prefixText);
  }
  return true;
}

}  // namespace

bool AsksForJson(int argc, const WCHAR* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && IsWord(argv[i], "--json")) return true;
  }
  return false;
}

bool ReadIpctlArguments(int argc, const WCHAR* const* argv, IpctlCommand& command, ArgumentError& error) {
  command = IpctlCommand();
  error = ArgumentError();
  // Set before anything can be refused, so that the caller knows the wanted output form even when
  // the line is wrong.
  command.json = AsksForJson(argc, argv);
  if (argc < 2) return Refuse(error, NoVerbMessage);
  // A help word where a verb or an option stands asks for the help, whatever else the line
  // holds; as the value of an option (an adapter named "-h") it is that value.
  for (int i = 1; i < argc; ++i) {
    if (IsHelpWord(argv[i])) {
      command.verb = Verb::Help;
      return true;
    }
    const OptionRow* row = i > 1 ? FindOption(argv[i]) : nullptr;
    bool inlineValue = false;
    for (const WCHAR* at = argv[i]; *at != 0 && !inlineValue; ++at) inlineValue = *at == TEXT('=');
    // Steps over a separate value: in "--adapter -h" the "-h" is not seen as a help word, whereas
    // "--adapter=x" carries its value and the next argument is still examined.
    if (row != nullptr && row->takesValue && !inlineValue) ++i;
  }
  const WCHAR* verbWord = argv[1];
  unsigned allowed = 0;
  if (IsWord(verbWord, "add")) {
    command.verb = Verb::Add;
    allowed = AddOptions;
  } else if (IsWord(verbWord, "remove")) {
    command.verb = Verb::Remove;
    allowed = RemoveOptions;
  } else if (IsWord(verbWord, "show")) {
    command.verb = Verb::Show;
    allowed = AdapterOptions;
  } else if (IsWord(verbWord, "undo")) {
    command.verb = Verb::Undo;
    allowed = UndoOptions;
  } else if (IsWord(verbWord, "history")) {
    command.verb = Verb::History;
    allowed = HistoryOptions;
  } else {
    return Refuse(error, UnknownVerbMessage, verbWord);
  }

  // Bits of the options met so far. The text pointers below stay null for an option not given, and
  // the masks stay 0.
  unsigned given = 0;
  std::uint32_t maskOption = 0;
  std::uint32_t prefixMask = 0;
  const WCHAR* maskText = nullptr;
  const WCHAR* prefixText = nullptr;
  const WCHAR* startText = nullptr;
  const WCHAR* countText = nullptr;
  for (int i = 2; i < argc; ++i) {
    const WCHAR* argument = argv[i];
    const OptionRow* row = FindOption(argument);
    // An addition cuts no connection: the option is named as the removal's, not as unknown.
    if (row != nullptr && row->option == OptionAllowDisconnect && command.verb == Verb::Add)
      return Refuse(error, AllowDisconnectAddMessage, argument);
    // An option that exists but does not belong to this verb gets the same message as an unknown
    // one, with the verb named.
    if (row == nullptr || (allowed & row->option) == 0) return Refuse(error, UnknownOptionMessage, argument, verbWord);
    if ((given & row->option) != 0) return Refuse(error, RepeatedOptionMessage, argument);
    given |= row->option;
    const WCHAR* value = nullptr;
    const WCHAR* equals = argument;
    while (*equals != 0 && *equals != TEXT('=')) ++equals;
    if (row->takesValue) {
      if (*equals == TEXT('=')) {
        // Only this form can give a value that starts with "--"; as a separate argument it is
        // taken for the next option, and the value counts as missing.
        value = equals + 1;
      } else if (i + 1 < argc && !(argv[i + 1][0] == TEXT('-') && argv[i + 1][1] == TEXT('-'))) {
        value = argv[++i];
      }
      if (value == nullptr || *value == 0) return Refuse(error, MissingValueMessage, argument);
    } else if (*equals == TEXT('=')) {
      // A flag with a value, such as "--check=no", is refused rather than read as the plain flag.
      return Refuse(error, UnknownOptionMessage, argument, verbWord);
    }
    switch (row->option) {
      case OptionAdapter:
        command.adapterName = value;
        break;
      case OptionDefaultRoute:
        command.defaultRoute = true;
        break;
      case OptionStart:
        startText = value;
        if (!ReadStart(value, command, prefixMask, prefixText, error)) return false;
        break;
      case OptionCount:
        countText = value;
        if (!ReadNumber(value, 3, command.count) || command.count < 1 || command.count > MaxRunAddresses)
          return Refuse(error, BadCountMessage, value);
        break;
      case OptionMask:
        maskText = value;
        maskOption = ReadMask(value);
        if (maskOption == 0) return Refuse(error, BadMaskMessage, value);
        break;
      case OptionSkipAsSource:
        command.skipAsSource = true;
        break;
      case OptionCheck:
        command.check = true;
        break;
      // AsksForJson has already set command.json.
      case OptionJson:
        break;
      case OptionAllowDisconnect:
        command.allowDisconnect = true;
        break;
      case OptionWait:
        if (!ReadNumber(value, 5, command.waitSeconds) || command.waitSeconds > MaxWaitSeconds)
          return Refuse(error, BadWaitMessage, value);
        break;
      case OptionRun:
        if (!IsRecordId(value, BoundedLength(value, RecordIdChars))) return Refuse(error, BadRunIdMessage, value);
        command.runId = value;
        break;
    }
  }
  if (command.verb == Verb::Undo || command.verb == Verb::History) return true;

  // Equal sides mean neither choice was given (false, false) or both were (true, true); exactly
  // one is required.
  if (command.defaultRoute == (command.adapterName != nullptr)) return Refuse(error, AdapterChoiceMessage);
  if (command.adapterName != nullptr && !NameFitsQuotes(command.adapterName))
    return Refuse(error, UnsafeNameMessage, command.adapterName);
  if (command.verb == Verb::Show) return true;

  if (startText == nullptr) return Refuse(error, NeedStartMessage);
  if (countText == nullptr) return Refuse(error, NeedCountMessage);
  if (prefixMask != 0 && maskOption != 0 && prefixMask != maskOption)
    return Refuse(error, MaskMismatchMessage, prefixText, maskText);
  // A removal may leave this at 0; only an addition must have a mask.
  command.mask = maskOption != 0 ? maskOption : prefixMask;
  if (command.verb == Verb::Add && command.mask == 0) return Refuse(error, NeedMaskMessage);
  if (static_cast<std::uint64_t>(command.start) + command.count - 1 > 0xFFFFFFFFull) {
    // The address is written into error itself and first points there, so the text lasts as long
    // as that object does.
    FormatDottedQuad(command.start, error.number);
    return Refuse(error, PastEndMessage, error.number, countText);
  }
  return true;
}
