// The simulated module of a program under test: its compiled resources (the .res file that
// the build makes from its .rc with windres), read once per test program.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/win.h"
#include "simwin/user32_control.h"

inline HINSTANCE ProgramModule(const std::string& resPath) {
  static std::map<std::string, HINSTANCE> modules;
  auto found = modules.find(resPath);
  if (found != modules.end()) return found->second;
  std::string error;
  HINSTANCE loaded = simwin::LoadModuleResources(resPath, error);
  EXPECT_NE(loaded, nullptr) << error;
  modules[resPath] = loaded;
  return loaded;
}
