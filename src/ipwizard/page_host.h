// What every wizard page does through the dialog manager: icons and the carried window
// rectangle at set-up, leaving with the rectangle stored, the message boxes and the stop
// question.
#pragma once

#include "engine/run_lock.h"
#include "ipwizard/change_report.h"
#include "ipwizard/wizard_run.h"
#include "ipwizard/wizard_state.h"
#include "support/display_scale.h"

// Whether the control is of the predefined static class ("Static").
bool IsStaticControl(HWND control);

// The window operations of the carried rectangle, on real windows.
const WindowOps& PageWindowOps();

// Loads the wizard's icons at the sizes of dpi into the state (the icons held before are
// left to the caller); false, with the state as it was, when they cannot be loaded.
bool LoadWizardIcons(WizardState& state, UINT dpi);
// The page's caption icons at its DPI, loaded anew when the wizard holds another DPI's.
void ShowPageIcons(HWND page);
// At WM_INITDIALOG: the carried rectangle, then the wizard's small and large icons.
void PreparePage(HWND page);
// WM_DPICHANGED: the page takes the rectangle Windows suggests; ScaleSettledMessage, once
// the dialog manager has laid the page out for the new DPI: its icons follow. The page
// procedure returns FALSE for both, so that the dialog manager scales the page's contents.
void FollowPageScale(HWND page, UINT message, LPARAM lParam);
// Next or Back: store where the user left the window, then end the page with code.
void LeavePage(HWND page, std::int32_t code);
// Cancel or a close request: the stop question; Yes ends the page with 0.
void ConfirmStop(HWND page);
// Back and Cancel, handled alike on every page that has them; false for other controls.
bool HandleBackOrCancel(HWND page, int controlId);

void ShowWarning(HWND page, const WCHAR* text);
void ShowInformation(HWND page, const WCHAR* text);

// Lists the chosen adapter's addresses into the control. On a failed listing shows its
// message, ends the page with 0 and gives false.
bool ShowAddressListing(HWND page, int controlId);
// The message of a failed query result (0, -1 or -2), then the page ends with 0.
void StopAfterQuery(HWND page, int result);

// The box after a run or an undo: which addresses netsh refused, with its own words, where a
// stopped run stopped, what the read-back found, where the outgoing address went, and that its
// record (record, null for a run that was not to be recorded) or its event was not written,
// ending with listingMessage, which says where the adapter's addresses are listed now. A run
// that did every address, moved nothing and was recorded shows nothing.
void ShowRunSummary(HWND page, const ChangeOutcome& outcome, const OutgoingReads& outgoing,
                    const RecordOutcome* record, int listingMessage);
// Nothing runs: another run holds the machine's lock, or the lock cannot be had at all (told
// with the system's text of its error). The person stays on the page.
void ShowRunRefusal(HWND page, const RunLock& lock);
// One run at a time on this computer, whoever started it (this wizard, another one in any
// session, the console program): the machine's run lock for a run about to start from the page,
// looked at without a wait and, when taken, held by the caller until the run and its read-back
// have ended. When it is not taken the person is told why nothing runs, the page ends if the
// session ended meanwhile, and the result is false.
bool TakeRunLockForPage(HWND page, RunLock& lock);

// What Windows shows for the page when it refuses the end of the session during a run:
// "Adding IP addresses: 5 of 20", the address at work (done before it) counted from 1.
void SetRunSessionEndReason(Operation operation, std::uint32_t done, std::uint32_t total);
// Cancel, Esc or a close request during a run: whether the run is to stop after the address
// at work. The person is asked, No the default (an Enter meant for the page must not stop the
// run), but not after the session's end (an installer's WM_CLOSE that follows it) nor once no
// address is at work (readingBack: the wait for the read-back then ends with what it saw).
bool StopRunAsked(HWND page, bool readingBack);
