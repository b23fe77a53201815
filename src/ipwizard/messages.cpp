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
