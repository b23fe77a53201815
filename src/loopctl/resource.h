// Resource and control ids of loopctl.
#pragma once

// Icon
#define IDI_LOOPBACK 101

// Dialog "Install/remove loopback network adapter"
#define IDD_LOOPBACK 106
#define IDC_STATE 1002
#define IDC_INSTALL 1003
#define IDC_REMOVE 1004
#define IDC_INTRO 1005
// The marquee bar made while the device tool runs, not part of the template
#define IDC_WORKING 1006
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
