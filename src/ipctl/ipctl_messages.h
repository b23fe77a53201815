// ipctl's texts, in English and Japanese side by side, registered in the message catalog at
// start-up; the language is chosen once there by the catalog's rule (the user's default
// locale), as the wizard chooses its own. Patterns take their arguments by number.
#pragma once

#include "platform/win.h"
#include "support/catalog.h"

enum IpctlMessageId : int {
  UsageMessage = 1301,              // the whole help text
  UsageHintMessage = 1302,          // after an error of the command line
  NoVerbMessage = 1303,
  UnknownVerbMessage = 1304,        // %1 the word
  UnknownOptionMessage = 1305,      // %1 the option, %2 the command
  MissingValueMessage = 1306,       // %1 the option
  RepeatedOptionMessage = 1307,     // %1 the option
  BadAddressMessage = 1308,         // %1 the text
  BadCountMessage = 1309,           // %1 the text
  BadMaskMessage = 1310,            // %1 the text
  MaskMismatchMessage = 1311,       // %1 the prefix of --start, %2 the mask
  PastEndMessage = 1312,            // %1 the start, %2 the count
  AdapterChoiceMessage = 1313,      // neither or both of --adapter and --default-route
  NeedStartMessage = 1314,
  NeedCountMessage = 1315,
  NeedMaskMessage = 1316,
  UnsafeNameMessage = 1317,         // %1 the name
  BadWaitMessage = 1318,            // %1 the text
  NotElevatedMessage = 1319,
  NoAdapterNamedMessage = 1320,     // %1 the name
  NoDefaultRouteMessage = 1321,
  AdaptersUnreadableMessage = 1322,
  BusyMessage = 1323,               // %1 seconds waited
  LockFailedMessage = 1324,         // %1 the system's text of the error
  AddedLine = 1325,                 // %1 the address
  RemovedLine = 1326,
  RefusedLine = 1327,               // %1 the address, %2 netsh's first line
  RefusedCodeLine = 1328,           // %1 the address, %2 netsh's exit code
  NotStartedLine = 1329,            // %1 the address, %2 the system's text of the failure
  EndedLine = 1330,                 // %1 the address, %2 minutes
  MissingLine = 1331,               // %1 the address
  DuplicateLine = 1332,
  StillThereLine = 1333,
  NotRunLine = 1334,
  WouldAddLine = 1335,
  WouldRemoveLine = 1336,
  TentativeLine = 1337,             // %1 the address: added, detection not finished
  AddDoneSummary = 1338,            // %1 added, %2 already there, %3 the adapter
  RemoveDoneSummary = 1339,         // %1 removed, %2 already absent, %3 the adapter
  NotDoneSummary = 1340,            // %1 not as asked, %2 in the run, %3 the adapter
  StoppedSummary = 1341,            // %1 handed to netsh or already as asked, %2 in the run
  AddCheckedSummary = 1342,         // %1 in the run, %2 the adapter: all there
  RemoveCheckedSummary = 1343,      // none there
  WouldAddSummary = 1344,           // %1 would be added, %2 in the run, %3 the adapter
  WouldRemoveSummary = 1345,        // %1 would be removed, %2 in the run, %3 the adapter
  NotConnectedNote = 1346,
  ReadBackFailedNote = 1347,
  AdapterLostMessage = 1348,        // the adapter went, or its name became unusable, mid-run
  ProgressLine = 1349,              // %1 the address, %2 its number, %3 the total
  ShowHeader = 1350,                // %1 the name, %2 the description
  ShowNoAddress = 1351,
  ShowNotConnected = 1352,
  StoppedWaitingMessage = 1354,     // a stop asked for while waiting for another run
  OutputFailedMessage = 1355,       // standard output could not be written
  AllowDisconnectAddMessage = 1356, // %1 the option, given to add
  // The established connections a removal would cut, read before it.
  ConnectionsLine = 1357,           // %1 the address, %2 its connections: none of a named kind
  ConnectionsKindsLine = 1358,      // %1 the address, %2 its connections, %3 their named kinds
  ConnectionLine = 1359,            // %1 the address: one connection, of no named kind
  ConnectionKindLine = 1360,        // %1 the address, %2 the kind of its one connection
  MoreConnectionsLine = 1361,       // %1 further addresses, %2 their connections
  RemoteDesktopKind = 1362,
  RemoteManagementKind = 1363,
  SshKind = 1364,
  FileSharingKind = 1365,
  ListSeparator = 1366,             // between the kinds of a list
  ListLastSeparator = 1367,         // before its last kind
  AlternativeSeparator = 1368,      // between addresses any of which the system may choose
  WouldDisconnectMessage = 1369,    // the removal refused: it would cut them
  ConnectionsUnknownMessage = 1370, // the removal refused: the connections could not be checked
  DisconnectAllowedNote = 1371,     // the removal went on with --allow-disconnect
  ConnectionsUnknownAllowedNote = 1372,
  CheckWouldDisconnectNote = 1373,  // --check: a removal would cut them
  CheckConnectionsUnknownNote = 1374,
  // The outgoing address through the adapter's gateway.
  OutgoingWillLine = 1375,          // %1 the gateway, %2 the new address, %3 the one in use
  OutgoingMayLine = 1376,           // the same where the rule ties them
  OutgoingNewLine = 1377,           // %1 the gateway, %2 the new address: none is in use
  DnsRegistrationLine = 1378,
  SkipAsSourceHint = 1379,
  OutgoingRemovedLine = 1380,       // %1 the address of the run, %2 the gateway
  OutgoingMayRemovedLine = 1381,    // the same where it is one of a tie
  OutgoingReplacementLine = 1382,   // %1 the address that takes its place
  OutgoingNoReplacementLine = 1383,
  OutgoingMovedLine = 1384,         // %1 the gateway, %2 the address before the run, %3 after
  NoAddressWord = 1385,
  // The records of runs, undo and history.
  BadRunIdMessage = 1386,           // %1 the text
  RecordsUnsafeText = 1387,         // %1 the folder
  RecordsFailedText = 1388,         // %1 the folder, %2 the system's text of the error
  NotRecordedMessage = 1389,        // %1 why (one of the two above)
  RecordedNote = 1390,              // %1 the record's id
  EventFailedMessage = 1391,        // %1 the system's text of the error
  NothingToUndoMessage = 1392,
  NoSuchRunMessage = 1393,          // %1 the id
  RunIsUndoMessage = 1394,          // %1 the id of an undo, %2 the id it took back
  UndoAdapterGoneMessage = 1395,    // %1 the run's id, %2 the adapter's name then, %3 its GUID
  UndoHeader = 1396,                // %1 the run's id, %2 its time, %3 what it did
  UndoWhatAdd = 1397,               // %1 addresses, %2 the first, %3 the adapter's name then
  UndoWhatRemove = 1398,
  UndoLeftNothing = 1399,           // %1 the run's id: nothing of it left to take back
  HistoryNone = 1400,
  HistoryUnreadableNote = 1401,     // %1 files left out
  HistoryUndoneNote = 1402,         // %1 the id of the undo that took the run back
  HistoryUndoOf = 1403,             // %1 the id it took back
  UndoCheckHeader = 1405,           // undo --check: as UndoHeader
};

constexpr int IpctlMessageCount = 103;
extern const BilingualMessage IpctlMessages[IpctlMessageCount];

// Registers every text, then chooses the language for the rest of the process.
void RegisterIpctlMessages();
void ChooseIpctlLanguage();
Language IpctlLanguage();
// The text of id in the chosen language; empty when none is registered.
const WCHAR* IpctlText(int id);
