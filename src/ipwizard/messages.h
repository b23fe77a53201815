// The wizard's own message texts, English only: no page reads the catalog.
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
