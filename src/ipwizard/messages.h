// The wizard's own message texts, English only: no page reads the catalog. Plain texts, kept
// with the window-free core so that the texts it builds are tested there.
#pragma once

#include "platform/win.h"

extern const WCHAR WizardCaption[];
extern const WCHAR StopQuestionText[];
extern const WCHAR NoAdapterText[];             // a query found no adapter
extern const WCHAR ConfigurationErrorText[];    // a query failed
extern const WCHAR ListingLimitText[];          // an address listing passed its limit
extern const WCHAR ChangeNoticeText[];          // before the change run
extern const WCHAR ChangeErrorText[];           // the change run did not find the adapter
extern const WCHAR StopRunQuestionText[];       // Cancel while a change runs
extern const WCHAR AddingText[];                // "Adding " and the address at work
extern const WCHAR RemovingText[];              // "Removing " and the address at work
extern const WCHAR StoppingText[];              // after the person chose to stop
extern const WCHAR AddingReasonText[];          // why the session may not end: "... 5 of 20"
extern const WCHAR RemovingReasonText[];
extern const WCHAR InputItemsText[];            // the address page's label above the fields

// What a change run will do and did. Arguments by number: see each text.
extern const WCHAR PreviewAddText[];          // %1 count, %2 adapter, %3 first, %4 last, %5 mask
extern const WCHAR PreviewAddOneText[];       // %2 adapter, %3 the address, %5 mask
extern const WCHAR PreviewRemoveText[];       // %1 count, %2 adapter, %3 first, %4 last
extern const WCHAR PreviewRemoveOneText[];    // %2 adapter, %3 the address
extern const WCHAR PreviewNoCountText[];      // the count is 0
extern const WCHAR PreviewPastEndText[];      // %3 first: the run would pass 255.255.255.255
extern const WCHAR SummaryStoppedText[];      // %1 handled, %2 total
extern const WCHAR SummaryRefusedText[];      // %1 refused, %2 handled
extern const WCHAR RefusalMessageText[];      // %1 address, %2 netsh's first line
extern const WCHAR RefusalExitCodeText[];     // %1 address, %2 exit code
extern const WCHAR RefusalNotStartedText[];   // %1 address
extern const WCHAR RefusalMoreText[];         // %1 how many more
extern const WCHAR SummaryListingText[];      // where to see the result
