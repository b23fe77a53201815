// A simulated machine for the wizard's pages: the program's own resource script, adapters,
// a fresh WizardState, and a user whose every action and answer must be used up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ipwizard/resource.h"
#include "ipwizard/wizard_state.h"
#include "platform/win.h"
#include "simwin/iphlpapi_control.h"
#include "simwin/user32_control.h"

class WizardSession : public ::testing::Test {
 protected:
  static HINSTANCE Module() {
    static HINSTANCE module = [] {
      std::string error;
      HINSTANCE loaded = simwin::LoadModuleResources(IPWIZARD_RC, {SUITE_INCLUDE_DIRS}, error);
      EXPECT_NE(loaded, nullptr) << error;
      return loaded;
    }();
    return module;
  }

  void SetUp() override {
    simwin::ResetUser32();
    simwin::ResetIpHelper();
    State() = WizardState();
    State().instance = Module();
    State().firstRun = 0;
  }

  void TearDown() override {
    EXPECT_EQ(simwin::UserFaults(), std::vector<std::string>());
    EXPECT_EQ(simwin::PendingUserActions(), 0u) << "user actions left over";
  }

  static WizardState& State() { return ProcessWizardState(); }

  static void AddAdapter(const std::u16string& description, const std::u16string& friendlyName,
                         DWORD index, std::vector<std::string> addresses) {
    simwin::SimAdapter adapter;
    adapter.description = description;
    adapter.friendlyName = friendlyName;
    adapter.index = index;
    adapter.addresses = std::move(addresses);
    simwin::Adapters().push_back(adapter);
  }

  static INT_PTR RunPage(int templateId, DLGPROC proc) {
    return DialogBoxParamW(State().instance, MAKEINTRESOURCEW(templateId), nullptr, proc, 0);
  }

  static void User(std::function<void()> action) { simwin::QueueUserAction(std::move(action)); }
  static void Answer(int answer, std::function<void()> onShow = nullptr) {
    simwin::QueueMessageBoxAnswer(answer, std::move(onShow));
  }

  // The texts of the message boxes shown so far.
  static std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    for (const auto& box : simwin::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
};
