// The check that ends every host test of the simulated machine, and every case of a table
// before the machine is reset for the next one: the program released all it obtained, but
// what allowed lets it keep by design.
#pragma once

#include <gtest/gtest.h>

#include "simwin/control.h"

inline void ExpectNothingHeld(const simwin::Allowance& allowed = simwin::Allowance()) {
  EXPECT_EQ(simwin::HeldResources(allowed), "");
}
