// The device walk over a simulated machine: selection, failures, the visitor's stop and
// the id lists.
#include "loopctl64/device_walk.h"

#include "device_fixture.h"
#include "loopctl64/exit_codes.h"

namespace {

// Passed through the walk as the visitor's context. Visits are numbered from 0, so the default
// stopAt of -1 matches none and the walk runs to its end.
struct Visits {
  std::vector<WideString> ids;
  std::vector<DWORD> positions;
  int stopAt = -1;  // returns stopValue at this visit
  int stopValue = 0;
};

// Visitor that records what it is shown. The id is read through the machine handle in the set's
// details, so it also works for a remote machine. A failed detail read returns 99, which ends the
// walk and makes the caller's check of the result fail.
int RecordVisit(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD position, void* context) {
  auto& visits = *static_cast<Visits*>(context);
  SP_DEVINFO_LIST_DETAIL_DATA_W detail{};
  // SetupAPI rejects the structure unless cbSize is set before the call.
  detail.cbSize = sizeof(detail);
  WCHAR id[MAX_DEVICE_ID_LEN + 1];
  if (!SetupDiGetDeviceInfoListDetailW(set, &detail)) return 99;
  ReadInstanceId(*device, detail.RemoteMachineHandle, id);
  visits.ids.push_back(id);
  visits.positions.push_back(position);
  // The id has already been added, so size minus one is the number of this visit: 0 for the first.
  return static_cast<int>(visits.ids.size()) - 1 == visits.stopAt ? visits.stopValue : 0;
}

class DeviceWalk : public DeviceMachine {
 protected:
  // The order of adding is the order of the set, and the expected lists and positions below depend
  // on it: loopback 0, PCI adapter 1, keyboard 2. The keyboard carries *MSLOOP as a compatible id
  // only, so a pattern can select it across classes. The absent adapter should appear only without
  // DIGCF_PRESENT or when opened by its literal id.
  void SetUp() override {
    DeviceMachine::SetUp();
    AddLoopback(TEXT("ROOT\\NET\\0000"));
    AddNet(TEXT("PCI\\VEN_8086&DEV_100E\\3&1"), {TEXT("PCI\\VEN_8086&DEV_100E"), TEXT("PCI\\VEN_8086")});
    simwin::DeviceSetup keyboard = Device(TEXT("ACPI\\PNP0303\\4&2"), OtherClassGuid, {TEXT("ACPI\\PNP0303")});
    WithCompatibleIds(keyboard, {TEXT("*PNP0303"), TEXT("*MSLOOP")});
    simwin::AddDevice(keyboard);
    simwin::DeviceSetup absent = Device(TEXT("ROOT\\NET\\0001"), simwin::NetClassGuid, {TEXT("*MSLOOP")});
    absent.present = false;
    simwin::AddDevice(absent);
  }

  // Runs one walk with RecordVisit, checks its result against expected and hands back what was
  // visited, so a test can go on to compare ids or positions.
  Visits Walk(std::vector<const WCHAR*> args, int expected, DWORD flags = DIGCF_PRESENT,
              const WCHAR* machine = nullptr) {
    Visits visits;
    EXPECT_EQ(ForEachMatchingDevice(machine, flags, static_cast<int>(args.size()), args.data(),
                                    RecordVisit, &visits),
              expected);
    return visits;
  }
};

using Ids = std::vector<WideString>;

TEST_F(DeviceWalk, SelectsByClassMarkerAndPatterns) {
  struct Case {
    std::vector<const WCHAR*> args;
    Ids visited;
  };
  // A class marker and patterns must both hold: =net with the keyboard's instance id visits
  // nothing. Without '@' a pattern is tested against hardware and compatible ids, so ROOT\NET\0000
  // in the last row matches no device. The apostrophe turns '*MS* into the literal text *MS*,
  // which no device has.
  const Case cases[] = {
      {{TEXT("=net")}, {TEXT("ROOT\\NET\\0000"), TEXT("PCI\\VEN_8086&DEV_100E\\3&1")}},
      {{TEXT("=NET"), TEXT("*")}, {TEXT("ROOT\\NET\\0000"), TEXT("PCI\\VEN_8086&DEV_100E\\3&1")}},
      // The marker selects everything; the patterns behind it are not tested.
      {{TEXT("*"), TEXT("nothing")},
       {TEXT("ROOT\\NET\\0000"), TEXT("PCI\\VEN_8086&DEV_100E\\3&1"), TEXT("ACPI\\PNP0303\\4&2")}},
      // Hardware ids, then compatible ids, of every class.
      {{TEXT("*MSLOOP")}, {TEXT("ROOT\\NET\\0000"), TEXT("ACPI\\PNP0303\\4&2")}},
      {{TEXT("=net"), TEXT("*msloop")}, {TEXT("ROOT\\NET\\0000")}},
      {{TEXT("pci\\ven_8086")}, {TEXT("PCI\\VEN_8086&DEV_100E\\3&1")}},
      {{TEXT("'*MSLOOP")}, {TEXT("ROOT\\NET\\0000"), TEXT("ACPI\\PNP0303\\4&2")}},
      {{TEXT("'*MS*")}, {}},
      {{TEXT("nothing"), TEXT("*PNP0303")}, {TEXT("ACPI\\PNP0303\\4&2")}},
      // A lone '=' is an ordinary pattern.
      {{TEXT("=")}, {}},
      // Instance ids: literal ones are opened in argument order, unknown ones add nothing;
      // an absent device opened by its id is visited too.
      {{TEXT("@root\\net\\0001"), TEXT("@NOSUCH\\0"), TEXT("@ROOT\\NET\\0000")},
       {TEXT("ROOT\\NET\\0001"), TEXT("ROOT\\NET\\0000")}},
      {{TEXT("=net"), TEXT("@ACPI\\PNP0303\\4&2")}, {}},
      {{TEXT("@ROOT\\*")}, {TEXT("ROOT\\NET\\0000")}},
      {{TEXT("@*\\3&1"), TEXT("ROOT\\NET\\0000")}, {TEXT("PCI\\VEN_8086&DEV_100E\\3&1")}},
  };
  for (const Case& c : cases) {
    WideString line;
    for (const WCHAR* a : c.args) line += WideString(a) + TEXT(" ");
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    const Visits v = Walk(c.args, ExitDone);
    // Compares the order too, which for literal instance ids is that of the arguments rather than
    // that of the set.
    EXPECT_EQ(v.ids, c.visited);
  }
}

// A missing hardware-id property must not end the test of a device: ROOT\NET\0005 is reached
// through VENDOR_MSLOOP among its compatible ids.
TEST_F(DeviceWalk, DeviceWithoutHardwareIdsIsTestedByItsCompatibleIds) {
  simwin::DeviceSetup d = Device(TEXT("ROOT\\NET\\0005"), simwin::NetClassGuid, {});
  d.hasHardwareIds = false;
  WithCompatibleIds(d, {TEXT("VENDOR_MSLOOP")});
  simwin::AddDevice(d);
  const Visits v = Walk({TEXT("=net"), TEXT("*MSLOOP")}, ExitDone);
  EXPECT_EQ(v.ids, (Ids{TEXT("ROOT\\NET\\0000"), TEXT("ROOT\\NET\\0005")}));
}

TEST_F(DeviceWalk, WithoutPresentFlagAbsentDevicesCount) {
  const Visits v = Walk({TEXT("=net")}, ExitDone, 0);
  // The two present Net devices and the absent ROOT\NET\0001.
  EXPECT_EQ(v.ids.size(), 3u);
}

TEST_F(DeviceWalk, PositionsAreThoseOfTheSet) {
  const Visits v = Walk({TEXT("*PNP0303")}, ExitDone);
  // The keyboard is the only visit, yet its position is 2: skipped devices are counted.
  EXPECT_EQ(v.positions, std::vector<DWORD>{2});
}

// An unknown class is not an error: the walk ends with ExitDone before opening a set, even though
// the pattern behind it would match everything.
TEST_F(DeviceWalk, NoSuchClassVisitsNothing) {
  const Visits v = Walk({TEXT("=Printer"), TEXT("*")}, ExitDone);
  EXPECT_TRUE(v.ids.empty());
  EXPECT_EQ(simwin::Recorded().setsCreated, 0);
}

TEST_F(DeviceWalk, ClassWithSeveralGuidsUsesTheFirst) {
  simwin::AddDeviceClass(TEXT("net"), OtherClassGuid);
  const Visits v = Walk({TEXT("=net")}, ExitDone);
  // Using both GUIDs would add the keyboard and give three visits; using the second alone would
  // give one.
  EXPECT_EQ(v.ids.size(), 2u);
  EXPECT_EQ(v.ids[0], WideString(TEXT("ROOT\\NET\\0000")));
}

TEST_F(DeviceWalk, NoArgumentsIsUsage) {
  Walk({}, ExitUsage);
  EXPECT_EQ(simwin::Recorded().setsCreated, 0);
}

TEST_F(DeviceWalk, FailuresBeforeAnyVisitGiveFailed) {
  struct Case {
    const char* function;
    std::vector<const WCHAR*> args;
  };
  // The arguments steer each walk to the call that fails: a class name is looked up first,
  // patterns open a set of existing devices, and a literal instance id starts from an empty list.
  const Case cases[] = {
      {"SetupDiClassGuidsFromNameExW", {TEXT("=net")}},
      {"SetupDiGetClassDevsExW", {TEXT("*MSLOOP")}},
      {"SetupDiGetClassDevsExW", {TEXT("=net")}},
      {"SetupDiCreateDeviceInfoListExW", {TEXT("@ROOT\\NET\\0000")}},
      {"SetupDiGetDeviceInfoListDetailW", {TEXT("*")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    simwin::FailCall(c.function, ERROR_NOT_ENOUGH_MEMORY);
    const Visits v = Walk(c.args, ExitFailed);
    EXPECT_TRUE(v.ids.empty());
    // Matters most for the detail read, which fails when the set is already open and has to be
    // destroyed.
    ExpectNothingHeld();
  }
}

// One walk for each way of opening a set. A host that is unknown gives the same result as one that
// is known but down.
TEST_F(DeviceWalk, MachineThatDoesNotAnswerFails) {
  simwin::AddRemoteMachine(TEXT("DOWN"), false);
  Walk({TEXT("=net")}, ExitFailed, DIGCF_PRESENT, TEXT("DOWN"));
  Walk({TEXT("*MSLOOP")}, ExitFailed, DIGCF_PRESENT, TEXT("NOSUCHHOST"));
  Walk({TEXT("@ROOT\\NET\\0000")}, ExitFailed, DIGCF_PRESENT, TEXT("\\\\DOWN"));
}

TEST_F(DeviceWalk, RemoteMachineDevicesAndInstanceIds) {
  simwin::AddRemoteMachine(TEXT("HOST"), true);
  // The class name is resolved on the target machine, so HOST needs its own Net class.
  simwin::AddDeviceClass(TEXT("Net"), simwin::NetClassGuid, TEXT("HOST"));
  AddLoopback(TEXT("ROOT\\NET\\0007"), simwin::Removal::Succeeds, TEXT("HOST"));
  const Visits v = Walk({TEXT("=net"), TEXT("@*7")}, ExitDone, DIGCF_PRESENT, TEXT("\\\\host"));
  EXPECT_EQ(v.ids, Ids{TEXT("ROOT\\NET\\0007")});
}

TEST_F(DeviceWalk, VisitorStopsTheWalkWithItsValue) {
  Visits visits;
  visits.stopAt = 0;
  visits.stopValue = 7;
  const WCHAR* args[] = {TEXT("*")};
  // Three devices match, but the first visit returns 7, which ends the walk and becomes its result
  // unchanged.
  EXPECT_EQ(ForEachMatchingDevice(nullptr, DIGCF_PRESENT, 1, args, RecordVisit, &visits), 7);
  EXPECT_EQ(visits.ids.size(), 1u);
}

TEST_F(DeviceWalk, UnreadableInstanceIdIsEmptyAndDoesNotStopTheWalk) {
  simwin::DeviceSetup d = Device(TEXT("ROOT\\NET\\0005"), simwin::NetClassGuid, {});
  d.instanceIdUnreadable = true;
  simwin::AddDevice(d);
  // "@" alone is a literal instance id and opens nothing; beside a hardware-id pattern
  // every device is tested, and only the unreadable id is empty.
  Visits v = Walk({TEXT("@")}, ExitDone);
  EXPECT_TRUE(v.ids.empty());
  v = Walk({TEXT("@"), TEXT("nothing")}, ExitDone);
  // The empty pattern behind '@' equals only an empty id, so just the unreadable device is
  // visited.
  EXPECT_EQ(v.ids, Ids{TEXT("")});
  v = Walk({TEXT("=net"), TEXT("@**")}, ExitDone);
  // Stars match the empty id too, so the unreadable device joins the two present Net devices.
  EXPECT_EQ(v.ids.size(), 3u);
}

// RecordVisit hands over an uninitialised buffer, so ReadInstanceId itself has to make it an empty
// text when the read leaves it untouched.
TEST_F(DeviceWalk, ReadThatWritesNothingGivesAnEmptyId) {
  simwin::DeviceSetup d = Device(TEXT("ROOT\\NET\\0005"), simwin::NetClassGuid, {});
  d.instanceIdSilent = true;
  simwin::AddDevice(d);
  const Visits v = Walk({TEXT("@"), TEXT("nothing")}, ExitDone);
  EXPECT_EQ(v.ids, Ids{TEXT("")});
}

TEST_F(DeviceWalk, UnreadablePropertyMatchesNothingAndTheWalkGoesOn) {
  // The first device's hardware-id read fails; its compatible ids do not exist.
  simwin::FailCall("SetupDiGetDeviceRegistryPropertyW", ERROR_NOT_ENOUGH_MEMORY);
  const Visits v = Walk({TEXT("*MSLOOP")}, ExitDone);
  EXPECT_EQ(v.ids, Ids{TEXT("ACPI\\PNP0303\\4&2")});
}

class IdLists : public DeviceMachine {
 protected:
  // Reads a property of the one device of the machine.
  MaybeIdList Read(const std::vector<BYTE>& bytes, DWORD property = SPDRP_HARDWAREID) {
    const WideString id = TEXT("ROOT\\NET\\0000");
    // A test may call Read repeatedly: the device is added once, and later calls replace its
    // property.
    if (simwin::Devices().empty()) {
      simwin::DeviceSetup d;
      d.instanceId = id;
      d.classGuid = simwin::NetClassGuid;
      // Starts without hardware ids, so the property exists only if SetRawProperty writes it.
      d.hasHardwareIds = false;
      simwin::AddDevice(d);
    }
    // SPDRP_DEVICEDESC stands for reading the hardware ids without writing them.
    if (property != SPDRP_DEVICEDESC) simwin::SetRawProperty(id, property, bytes);
    if (property == SPDRP_DEVICEDESC) property = SPDRP_HARDWAREID;
    HDEVINFO set = SetupDiGetClassDevsExW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES, nullptr, nullptr, nullptr);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    EXPECT_TRUE(SetupDiEnumDeviceInfo(set, 0, &device));
    MaybeIdList list = ReadDeviceIdList(set, &device, property);
    // The set is gone before the caller looks at the list, so the list must own its texts and not
    // point into the set.
    SetupDiDestroyDeviceInfoList(set);
    return list;
  }
  static std::vector<WideString> Texts(const IdList& list) {
    std::vector<WideString> texts;
    for (int i = 0; i < list.count; ++i) texts.push_back(list.texts[i]);
    return texts;
  }
};

TEST_F(IdLists, SplitsUpToTheFirstEmptyText) {
  std::vector<BYTE> bytes = simwin::MultiString({TEXT("A"), TEXT("BC")});
  const std::vector<BYTE> more = simwin::MultiString({TEXT("D")});
  bytes.insert(bytes.end(), more.begin(), more.end());  // behind the list's end: not read
  MaybeIdList list = Read(bytes);
  ASSERT_TRUE(list);
  EXPECT_EQ(Texts(*list), (Ids{TEXT("A"), TEXT("BC")}));
}

TEST_F(IdLists, UnterminatedAndOddValuesAreEndedSafely) {
  MaybeIdList list = Read({'A', 0, 'B', 0, 'C'});  // no terminator, odd byte count
  ASSERT_TRUE(list);
  // Five bytes make two whole units, A and B; the odd fifth byte is dropped and the missing
  // terminator supplied.
  EXPECT_EQ(Texts(*list), Ids{TEXT("AB")});
  list = Read({});
  ASSERT_TRUE(list);
  EXPECT_EQ(list->count, 0);
  // An empty value gives a list that is present but has no ids. The pattern ** matches even an
  // empty id, so this shows that no such id is made up.
  EXPECT_FALSE(MatchAnyId(list, ParseIdPattern(TEXT("**"))));
}

TEST_F(IdLists, ValueLongerThan8192BytesIsReadWhole) {
  std::vector<WideString> ids;
  // 700 ids of 13 units take 18200 bytes, and *MSLOOP comes after them, so it is found only if the
  // whole value is read.
  for (int i = 0; i < 700; ++i) ids.push_back(TEXT("PCI\\VEN_1234"));  // 13 units each
  ids.push_back(TEXT("*MSLOOP"));
  const std::vector<BYTE> bytes = simwin::MultiString(ids);
  ASSERT_GT(bytes.size(), 8192u);
  MaybeIdList list = Read(bytes);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->count, 701);
  // The apostrophe makes the pattern literal, so only the last id can satisfy it.
  EXPECT_TRUE(MatchAnyId(list, ParseIdPattern(TEXT("'*MSLOOP"))));
}

TEST_F(IdLists, ValueExactly8192BytesNeedsNoSecondRead) {
  // 4096 units: 4095 of text and one terminator, without the second one that normally ends a list.
  // The text must come out at full length, with nothing cut off to make room.
  std::vector<BYTE> bytes(8192, 'x');
  bytes[8190] = 0;
  bytes[8191] = 0;
  MaybeIdList list = Read(bytes);  // the last unit is one terminator only
  ASSERT_TRUE(list);
  EXPECT_EQ(list->count, 1);
  EXPECT_EQ(lstrlenW(list->texts[0]), 4095);
}

TEST_F(IdLists, MissingPropertyIsAbsent) {
  // The device has compatible ids only: its hardware ids cannot be read.
  ASSERT_TRUE(Read(simwin::MultiString({TEXT("A")}), SPDRP_COMPATIBLEIDS));
  // Absent differs from empty: a property that cannot be read gives no list, whereas an empty
  // value gives one with count 0.
  EXPECT_FALSE(Read({}, SPDRP_DEVICEDESC));
}

// The lone star matches any id, but an absent list has none to test.
TEST_F(IdLists, AbsentListMatchesNothing) {
  EXPECT_FALSE(MatchAnyId(std::nullopt, ParseIdPattern(TEXT("*"))));
}

}  // namespace
