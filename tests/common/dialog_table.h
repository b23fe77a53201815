// A dialog template, as the program's compiled resources hold it, checked control by control
// against a table written from the product's description of the dialog: id, class, text,
// position and the whole style word, so that a moved control, a lost style bit or an added
// one (a default push button) is seen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/win.h"
#include "simwin/resfile.h"
#include "test_text.h"

struct ExpectedControl {
  int id;
  const char16_t* className;
  const char16_t* text;  // null when the text is a resource (picture, icon)
  int resource;          // that resource's id, -1 otherwise
  int x, y, cx, cy;
  std::uint32_t style;   // without WS_CHILD | WS_VISIBLE, which every control has
};

struct ExpectedDialog {
  int id;
  int cx, cy;
  const char16_t* caption;
  int fontSize;
  const char16_t* fontName;
  std::uint32_t style;
  std::vector<ExpectedControl> controls;  // template order, which is the tab order
};

inline std::string Narrow(const WideString& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The size and bits per pixel of each image of an icon group, in the directory's order.
inline std::vector<std::pair<int, int>> SizesAndDepths(const simwin::ResIconGroup& group) {
  std::vector<std::pair<int, int>> out;
  for (const simwin::ResIconImage& image : group.images) out.push_back({image.width, image.bitsPerPixel});
  return out;
}

// language: the LANGID of the template (a program's English pages are US English).
inline void ExpectDialogAsDescribed(const simwin::ResFile& file, const ExpectedDialog& expected,
                                    int language = simwin::LanguageUsEnglish) {
  char languageName[16];
  std::snprintf(languageName, sizeof languageName, "0x%04X", static_cast<unsigned>(language));
  SCOPED_TRACE("dialog " + std::to_string(expected.id) + " in language " + languageName);
  const simwin::ResDialog* dialog = file.Dialog(expected.id, language);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->x, 0);
  EXPECT_EQ(dialog->y, 0);
  EXPECT_EQ(dialog->cx, expected.cx);
  EXPECT_EQ(dialog->cy, expected.cy);
  EXPECT_EQ(dialog->caption, expected.caption);
  EXPECT_EQ(dialog->fontSize, expected.fontSize);
  EXPECT_EQ(dialog->fontName, expected.fontName);
  EXPECT_EQ(dialog->style, expected.style);
  EXPECT_EQ(dialog->exStyle, 0u);
  EXPECT_TRUE(dialog->menu.Absent());
  EXPECT_TRUE(dialog->windowClass.Absent());
  ASSERT_EQ(dialog->controls.size(), expected.controls.size());
  for (std::size_t i = 0; i < expected.controls.size(); ++i) {
    const simwin::ResControl& got = dialog->controls[i];
    const ExpectedControl& want = expected.controls[i];
    SCOPED_TRACE("control " + std::to_string(i) + " (" + std::to_string(want.id) + " " +
                 Narrow(want.text ? want.text : u"") + ")");
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.className, want.className);
    if (want.text != nullptr) {
      EXPECT_EQ(got.text, want.text);
      EXPECT_EQ(got.textResource, -1);
    } else {
      EXPECT_EQ(got.textResource, want.resource);
    }
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    EXPECT_EQ(got.style, want.style | WS_CHILD | WS_VISIBLE) << std::hex << got.style;
    EXPECT_EQ(got.exStyle, 0u);
    EXPECT_TRUE(got.creationData.empty());
  }
}
