/*
 * Holds one numeric ID as a macro, a form that both C++ and resource scripts can include.
 */
#pragma once
#define IDD_MINIMAL 100
