// Resource and control ids of ipwizard.
#pragma once

#define IDC_STATIC (-1)

// Icon and the welcome picture
#define IDI_WIZARD 107
#define IDB_WELCOME 132

// Page templates, in page order
#define IDD_WELCOME 129
#define IDD_ADAPTER 130
#define IDD_ADDRESS 137
#define IDD_COMPLETION 138

// Buttons of the pages: Next (Change on the address page, Close on the completion page),
// Back and Cancel
#define IDC_NEXT 1000
#define IDC_BACK 1001
#define IDC_CANCEL 1013

// Adapter page (130)
#define IDC_ADAPTER_LIST 1026

// Address page (137)
#define IDC_START1 1004
#define IDC_START2 1005
#define IDC_START3 1006
#define IDC_START4 1007
#define IDC_COUNT 1008
#define IDC_MASK1 1009
#define IDC_MASK2 1010
#define IDC_MASK3 1011
#define IDC_MASK4 1012
#define IDC_ADD 1015
#define IDC_REMOVE 1016
#define IDC_ADDRESS_LISTING 1024
// Added addresses kept out of source-address selection and DNS registration
#define IDC_SKIP_AS_SOURCE 1032
// Made on the address page while a change runs, not part of its template
#define IDC_RUN_STATUS 1030
#define IDC_RUN_PROGRESS 1031

// Completion page (138)
#define IDC_RESULT_LISTING 1028
// Takes back the change just made, as its record says
#define IDC_UNDO 1033
