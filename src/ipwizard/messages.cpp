#include "ipwizard/messages.h"

const WCHAR WizardCaption[] = TEXT("Add/Remove IP Address Wizard");
const WCHAR StopQuestionText[] = TEXT("Are you sure you want to stop the wizard?");
const WCHAR NoAdapterText[] =
    TEXT("No network adapter has been found.\r\nThe wizard will be stopped.");
const WCHAR ConfigurationErrorText[] = TEXT(
    "An error has occurred in obtaining the network configuration.\r\nThe wizard will be stopped.");
const WCHAR ListingLimitText[] = TEXT(
    "The number of IP addresses acquired has exceeded the program's limit.\r\nThe wizard will be "
    "stopped.");
const WCHAR ChangeNoticeText[] = TEXT(
    "This operation will take a while to finish.\r\nPlease wait for the next screen to appear.");
const WCHAR ChangeErrorText[] = TEXT(
    "An error has occurred in changing the network configuration.\r\n- Check the user rights and "
    "execute the program with administrator's rights.\r\n- If the host bits of the IP address are "
    "all 0 or 1, the operation cannot be executed correctly.\r\n- Check that the target IP address "
    "is not reserved by the operating system.");
const WCHAR StopRunQuestionText[] = TEXT("Stop after the current address?");
const WCHAR AddingText[] = TEXT("Adding ");
const WCHAR RemovingText[] = TEXT("Removing ");
const WCHAR StoppingText[] = TEXT("Stopping after ");
const WCHAR AddingReasonText[] = TEXT("Adding IP addresses: ");
const WCHAR RemovingReasonText[] = TEXT("Removing IP addresses: ");
// As the address page's template has it.
const WCHAR InputItemsText[] = TEXT("Input the following items.");

const WCHAR PreviewAddText[] = TEXT("Add %1 IP addresses to \"%2\": %3 to %4, subnet mask %5.");
const WCHAR PreviewAddOneText[] = TEXT("Add 1 IP address to \"%2\": %3, subnet mask %5.");
const WCHAR PreviewRemoveText[] = TEXT("Remove %1 IP addresses from \"%2\": %3 to %4.");
const WCHAR PreviewRemoveOneText[] = TEXT("Remove 1 IP address from \"%2\": %3.");
const WCHAR PreviewNoCountText[] =
    TEXT("The number of IP addresses is 0: nothing will be changed on \"%2\".");
const WCHAR PreviewPastEndText[] = TEXT(
    "The IP addresses from %3 would go past 255.255.255.255: nothing will be changed on \"%2\".");
const WCHAR SummaryStoppedText[] = TEXT("The change was stopped after %1 of %2 IP addresses.");
const WCHAR SummaryRefusedText[] = TEXT("netsh reported a failure for %1 of %2 IP addresses:");
const WCHAR RefusalMessageText[] = TEXT("%1: %2");
const WCHAR RefusalExitCodeText[] = TEXT("%1: netsh ended with exit code %2.");
const WCHAR RefusalNotStartedText[] = TEXT("%1: netsh could not be started.");
const WCHAR RefusalMoreText[] = TEXT("and %1 more.");
const WCHAR SummaryListingText[] = TEXT("The next screen lists the adapter's IP addresses as they are now.");
