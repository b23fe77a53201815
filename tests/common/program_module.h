// The simulated module of a program under test: its own resource script, read once per
// test program. The test's CMake gives SUITE_INCLUDE_DIRS, the folders its .rc includes from.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/win.h"
#include "simwin/user32_control.h"

inline HINSTANCE ProgramModule(const std::string& rcPath) {
  static std::map<std::string, HINSTANCE> modules;
  auto found = modules.find(rcPath);
  if (found != modules.end()) return found->second;
  std::string error;
  HINSTANCE loaded = simwin::LoadModuleResources(rcPath, {SUITE_INCLUDE_DIRS}, error);
  EXPECT_NE(loaded, nullptr) << error;
  modules[rcPath] = loaded;
  return loaded;
}
