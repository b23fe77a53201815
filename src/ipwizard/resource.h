// Resource and control ids of ipwizard.
#pragma once

// Page templates, in page order.
#define IDD_WELCOME 129
#define IDD_ADAPTER 130
#define IDD_ADDRESS 137
#define IDD_COMPLETION 138
