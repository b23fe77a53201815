// Resource numbers of sample.rc and languages.rc, the resources of simwin's own tests.
#pragma once

#define IDI_SAMPLE 7
#define IDB_SAMPLE 9

#define IDD_CENTRED 100
#define IDD_PLAIN 101
#define IDD_EVERY_KIND 102

#define IDD_TWO_LANGUAGES 110
#define IDD_JAPANESE_ONLY 111
