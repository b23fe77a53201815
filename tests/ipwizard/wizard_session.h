// A simulated machine for the wizard's pages: the program's own compiled resources, adapters,
// a fresh WizardState, and a user whose every action and answer must be used up; nothing
// the program obtained may be left held at the end of a test or of a table's case.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ipwizard/resource.h"
#include "ipwizard/wizard_state.h"
#include "platform/win.h"
#include "simwin/iphlpapi_control.h"
#include "held_resources.h"
#include "support/run_guard.h"
#include "program_module.h"
#include "simwin/user32_control.h"
#include "test_text.h"
#include "wizard_texts.h"

class WizardSession : public ::testing::Test {
 protected:
  static HINSTANCE Module() { return ProgramModule(IPWIZARD_RES); }

  // A fresh machine and record; the table tests call it again before each case.
  void SetUp() override {
    simwin::ResetMachine();
    ForgetSessionEnd();
    State() = WizardState();
    State().instance = Module();
    State().firstRun = 0;
    SpeakAs(ModeEnglish);
  }

  void TearDown() override { ExpectNothingHeld(kept); }

  static WizardState& State() { return ProcessWizardState(); }

  static void AddAdapter(const WideString& description, const WideString& friendlyName,
                         DWORD index, std::vector<std::string> addresses) {
    simwin::SimAdapter adapter;
    adapter.description = description;
    adapter.friendlyName = friendlyName;
    adapter.index = index;
    adapter.addresses = std::move(addresses);
    simwin::Adapters().push_back(adapter);
  }

  // A description of exactly length characters that tag makes unlike any other.
  static WideString LongDescription(std::size_t length, unsigned tag = 0) {
    const std::string number = " #" + std::to_string(tag);
    WideString text(length - number.size(), u'x');
    return text + WideString(number.begin(), number.end());
  }

  // count adapters with descriptions of 200 characters, interface indexes 1 to count, each
  // with the address 10.0.0.<index>: more than the first buffer of either query holds.
  static void AddLargeMachine(DWORD count) {
    for (DWORD index = 1; index <= count; ++index)
      AddAdapter(LongDescription(200, index), u"LAN " + WideString(1, static_cast<char16_t>(u'@' + index % 64)),
                 index, {"10.0.0." + std::to_string(index)});
  }

  static INT_PTR RunPage(int templateId, DLGPROC proc) {
    return DialogBoxParamW(State().instance, MAKEINTRESOURCEW(templateId), nullptr, proc, 0);
  }

  static void User(std::function<void()> action) { simwin::QueueUserAction(std::move(action)); }
  static void Answer(int answer, std::function<void()> onShow = nullptr) {
    simwin::QueueMessageBoxAnswer(answer, std::move(onShow));
  }

  simwin::Allowance kept;  // what the program keeps by design for its whole run

  // The texts of the message boxes shown so far.
  static std::vector<WideString> BoxTexts() {
    std::vector<WideString> texts;
    for (const auto& box : simwin::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
};

#include "simulated_netsh.h"
#include "simwin/mutex_control.h"

class WizardMachine : public WizardSession {
 protected:
  void SetUp() override {
    WizardSession::SetUp();
    simwin::SetProcessHandler(SimulatedNetsh());
  }

  // The netsh command lines started so far.
  static std::vector<WideString> Commands() {
    std::vector<WideString> lines;
    for (const auto& start : simwin::ProcessStarts()) lines.push_back(start.commandLine);
    return lines;
  }
};
