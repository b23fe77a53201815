// The wizard's texts, in English and Japanese side by side. They are registered in the
// message catalog at start-up, and the language is chosen once, by the catalog's rule (the
// user's default locale): every page, box and line of the wizard then speaks it. Kept with
// the window-free core, so that the texts it builds are tested there.
#pragma once

#include "platform/win.h"
#include "support/catalog.h"

// Catalog ids of the wizard's texts. Patterns take their arguments by number (%1 to %9), so
// that each language places them in its own order.
enum WizardMessageId : int {
  WizardCaptionMessage = 1201,
  StopQuestionMessage = 1202,
  NoAdapterMessage = 1203,            // a query found no adapter
  ConfigurationErrorMessage = 1204,   // a query failed
  ListingLimitMessage = 1205,         // an address listing passed its limit
  ChangeNoticeMessage = 1206,         // ends the preview before the change run
  ChangeErrorMessage = 1207,          // the change run did not find the adapter
  StopRunQuestionMessage = 1208,      // Cancel while a change runs
  AddingMessage = 1209,               // %1 the address at work, %2 its number from 1, %3 the total
  RemovingMessage = 1210,             // the same
  StoppingMessage = 1211,             // %1 the address at work, after the person chose to stop
  AddingReasonMessage = 1212,         // why the session may not end: %1 of %2
  RemovingReasonMessage = 1213,
  InputItemsMessage = 1214,           // the address page's label above the fields
  InputRejectedMessage = 1215,        // a field out of range, or no mask for an addition
  PreviewAddMessage = 1216,           // %1 count, %2 adapter, %3 first, %4 last, %5 mask
  PreviewAddOneMessage = 1217,        // %2 adapter, %3 the address, %5 mask
  PreviewRemoveMessage = 1218,        // %1 count, %2 adapter, %3 first, %4 last
  PreviewRemoveOneMessage = 1219,     // %2 adapter, %3 the address
  PreviewNoCountMessage = 1220,       // %2 adapter: the count is 0
  PreviewPastEndMessage = 1221,       // %2 adapter, %3 first: the run would pass 255.255.255.255
  SummaryStoppedMessage = 1222,       // %1 handled, %2 total
  SummaryRefusedMessage = 1223,       // %1 refused, %2 handled
  RefusalMessage = 1224,              // %1 address, %2 netsh's first line
  RefusalExitCodeMessage = 1225,      // %1 address, %2 exit code
  RefusalNotStartedMessage = 1226,    // %1 address
  RefusalMoreMessage = 1227,          // %1 how many more
  SummaryListingMessage = 1228,       // where to see the result
  RefusalNotStartedReasonMessage = 1229,  // %1 address, %2 the system's text of the failure
  RefusalNotStartedCodeMessage = 1230,    // %1 address, %2 the system's error code
  RefusalEndedMessage = 1231,             // %1 address, %2 minutes: netsh hung and was ended
  PreviewSkipAsSourceMessage = 1232,      // added addresses kept out of source selection and DNS
  PreviewAlreadyThereMessage = 1233,      // %1 how many of the run are on the adapter, %2 the first
  PreviewNotThereMessage = 1234,          // %1 how many of the run are not on it, %2 the first
  // 1235 is retired: it warned of the adapter's first address, which says nothing of the
  // connections a removal cuts (ConnectionsWarningMessage and the lines after it do).
  PreviewTakesAllMessage = 1236,          // the run removes every address of the adapter
  ReadBackMissingMessage = 1237,          // %1 how many accepted additions are not there, %2 the first
  ReadBackDuplicateMessage = 1238,        // %1 how many are duplicates on the network, %2 the first
  ReadBackStillThereMessage = 1239,       // %1 how many accepted removals are still there, %2 the first
  ReadBackFailedMessage = 1240,           // the adapter could not be read after the run
  ReadBackWaitingMessage = 1241,          // the status line while detection runs
  ReadBackUnconfirmedMessage = 1242,      // %1 how many accepted additions are still tentative, %2 the first
  ReadBackNotConnectedMessage = 1243,     // the adapter is not connected: nothing could be confirmed
  RefusalNoPathMessage = 1244,            // %1 address: netsh's path could not be made
  RunUnderWayMessage = 1245,              // another run holds the machine's lock: nothing runs
  RunLockFailedMessage = 1246,            // %1 the system's text: the lock could not be had
  RunLockFailedCodeMessage = 1247,        // %1 the system's error code, for an error without a text
  // Before a removal: the established connections on the run's addresses.
  ConnectionsWarningMessage = 1248,       // the lines below it name the connections the removal cuts
  ConnectionsOnAddressMessage = 1249,     // %1 address, %2 its connections (more than one)
  ConnectionsOnAddressKindsMessage = 1250,  // the same, %3 their kinds (ConnectionKind*Message)
  ConnectionOnAddressMessage = 1251,      // %1 address, %2 "1"
  ConnectionOnAddressKindMessage = 1252,  // the same, %3 its kind
  ConnectionsElsewhereMessage = 1253,     // %1 more addresses of the run, %2 their connections
  ConnectionsUncheckedMessage = 1254,     // the connection table could not be read
  ConnectionKindRemoteDesktopMessage = 1255,
  ConnectionKindRemoteManagementMessage = 1256,
  ConnectionKindSshMessage = 1257,
  ConnectionKindFileSharingMessage = 1258,
  ListSeparatorMessage = 1259,            // between two kinds of a list
  ListLastSeparatorMessage = 1260,        // before the last kind of a list
  OneOfMessage = 1261,                    // %1 several addresses, any of which it may be
  // The outgoing address through the adapter's gateway: %1 the gateway.
  OutgoingWillMessage = 1262,             // an addition: %2 the new address, %3 the one used now
  OutgoingMayMessage = 1263,              // the same, a tie with the one used now
  OutgoingWillFirstMessage = 1264,        // an addition: %2 the new address; none is used now
  OutgoingDnsMessage = 1265,              // the adapter registers its addresses in DNS
  OutgoingOptionMessage = 1266,           // how to keep the new addresses out of it
  OutgoingRemovedMessage = 1267,          // a removal: %2 the outgoing address the run removes
  OutgoingMayBeRemovedMessage = 1268,     // the same, %2 one of the addresses tied for it
  OutgoingReplacementMessage = 1269,      // after 1267 or 1268: %1 the address that takes its place
  OutgoingNoReplacementMessage = 1270,    // after 1267 or 1268: no address left can
  OutgoingMovedMessage = 1271,            // after the run: %2 the address before, %3 the one now
  OutgoingMovedFromNoneMessage = 1272,    // after the run: %3 the address now, none before
  OutgoingMovedToNoneMessage = 1273,      // after the run: %2 the address before, none now
  // The record of a run, after it: why it was not written, or why its event was not.
  RecordUnsafeMessage = 1274,             // %1 the folder: others than SYSTEM and the Administrators can write to it
  RecordFailedMessage = 1275,             // %1 the folder, %2 the system's text of the error
  EventFailedMessage = 1276,              // %1 the system's text of the error
  ErrorCodeMessage = 1277,                // %1 the system's error code, for an error without a text
  // The completion page's undo of the run just made.
  UndoRemoveMessage = 1278,               // %1 how many, %2 adapter, %3 the addresses (AddressRangeMessage, ...)
  UndoRemoveOneMessage = 1279,            // %2 adapter, %3 the address
  UndoAddBackMessage = 1280,              // %1 how many, %2 adapter, %3 the addresses, %4 their one mask
  UndoAddBackOneMessage = 1281,           // %2 adapter, %3 the address, %4 its mask
  UndoAddBackMasksMessage = 1282,         // %1 how many, %2 adapter, %3 the addresses: masks of their own
  UndoSkipAsSourceMessage = 1283,         // %1 how many are added back kept out of source selection and DNS
  UndoAlreadyRemovedMessage = 1284,       // %1 how many the run added are gone already, %2 the first
  UndoAlreadyBackMessage = 1285,          // %1 how many the run removed are back already, %2 the first
  UndoNothingLeftMessage = 1286,          // %2 adapter: everything the run changed is as before it
  UndoingMessage = 1287,                  // the listing's first line while the undo runs
  UndoSummaryListingMessage = 1288,       // the box after the undo: where to see the result
  AddressRangeMessage = 1289,             // %1 first, %2 last
  MoreAddressesMessage = 1290,            // %1 how many more addresses a list leaves out
  UndoNoticeMessage = 1291,               // ends the undo's notice: it takes a while, the page then shows it
};

constexpr int WizardMessageCount = 90;
extern const BilingualMessage WizardMessages[WizardMessageCount];

// Registers the administrator-rights notice (Japanese, then English), then every text of
// the wizard, Japanese then English, id by id. The first registration creates the catalog.
void RegisterWizardMessages();

// Chooses the wizard's language by the catalog's rule, for the rest of the process.
void ChooseWizardLanguage();
Language WizardLanguage();

// The text of id in the wizard's language; an empty text when none is registered.
const WCHAR* WizardText(int id);
