// The program's resources as they ship: simwin's dialogs must be the ones windres builds,
// and the icon and picture must have the sizes the program relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "simwin/rcfile.h"

namespace {

struct CompiledControl {
  int id, x, y, cx, cy;
  std::uint32_t style;
};

// The controls of each dialog in windres's decompiled form ("... id, x, y, cx, cy, 0xSTYLE"
// or "CONTROL text, id, CLASS, 0xSTYLE, x, y, cx, cy").
std::map<int, std::vector<CompiledControl>> CompiledDialogs(const std::string& rcText) {
  std::map<int, std::vector<CompiledControl>> dialogs;
  std::istringstream in(rcText);
  std::string line;
  int current = 0;
  while (std::getline(in, line)) {
    if (line.find(" DIALOGEX ") != std::string::npos) {
      current = std::stoi(line);
      continue;
    }
    if (line == "END") current = 0;
    if (current == 0 || line.size() < 3 || line[0] != ' ') continue;
    std::string rest = line.substr(line.find_first_not_of(' '));
    const std::string kind = rest.substr(0, rest.find(' '));
    rest = rest.substr(kind.size() + 1);
    if (!rest.empty() && rest[0] == '"') {  // skip the text, "" inside it is one quote
      std::size_t i = 1;
      while (i < rest.size() && !(rest[i] == '"' && (i + 1 >= rest.size() || rest[i + 1] != '"'))) i += rest[i] == '"' ? 2 : 1;
      rest = rest.substr(i + 1);
    } else if (kind != "EDITTEXT" && kind != "COMBOBOX") {
      rest = rest.substr(rest.find(','));
    }
    std::vector<std::string> fields;
    std::stringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, ',')) {
      part.erase(0, part.find_first_not_of(' '));
      if (!part.empty()) fields.push_back(part);
    }
    CompiledControl c{};
    if (kind == "CONTROL") {  // id, class, style, x, y, cx, cy
      c = {std::stoi(fields[0]), std::stoi(fields[3]), std::stoi(fields[4]), std::stoi(fields[5]),
           std::stoi(fields[6]), static_cast<std::uint32_t>(std::stoul(fields[2], nullptr, 0))};
    } else {  // id, x, y, cx, cy, style
      c = {std::stoi(fields[0]), std::stoi(fields[1]), std::stoi(fields[2]), std::stoi(fields[3]),
           std::stoi(fields[4]), static_cast<std::uint32_t>(std::stoul(fields[5], nullptr, 0))};
    }
    dialogs[current].push_back(c);
  }
  return dialogs;
}

TEST(ProgramResources, SimwinDialogsAreTheOnesWindresBuilds) {
  const std::string command = std::string("x86_64-w64-mingw32-windres -I ") + SUITE_SOURCE_DIR +
                              "/src -I " + SUITE_BINARY_DIR + "/generated -i " + IPWIZARD_RC +
                              " -O rc 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[4096];
  std::size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  const int status = pclose(pipe);
  if (status != 0 && output.find("not found") != std::string::npos) GTEST_SKIP() << "no windres";
  ASSERT_EQ(status, 0) << output;

  simwin::RcFile file;
  std::string error;
  ASSERT_TRUE(simwin::ReadRcFile(IPWIZARD_RC, {SUITE_SOURCE_DIR "/src", SUITE_BINARY_DIR "/generated"}, file, error))
      << error;
  const auto compiled = CompiledDialogs(output);
  ASSERT_EQ(compiled.size(), 4u);
  for (const auto& [id, controls] : compiled) {
    SCOPED_TRACE("dialog " + std::to_string(id));
    const simwin::RcDialog* dialog = file.Dialog(id);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->controls.size(), controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const simwin::RcControl& mine = dialog->controls[i];
      SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(mine.id));
      EXPECT_EQ(mine.id, controls[i].id);
      EXPECT_EQ(mine.x, controls[i].x);
      EXPECT_EQ(mine.y, controls[i].y);
      EXPECT_EQ(mine.cx, controls[i].cx);
      EXPECT_EQ(mine.cy, controls[i].cy);
      EXPECT_EQ(mine.style, controls[i].style);
    }
  }
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

unsigned Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  unsigned v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
  return v;
}

TEST(ProgramResources, IconAndWelcomePictureSizes) {
  const std::string folder = std::string(SUITE_SOURCE_DIR) + "/src/ipwizard/";
  const auto icon = ReadBytes(folder + "ipwizard.ico");
  ASSERT_GE(icon.size(), 6u + 3 * 16);
  ASSERT_EQ(Le(icon, 4, 2), 3u);
  std::vector<std::pair<unsigned, unsigned>> images;  // size, bits per pixel
  for (std::size_t i = 0; i < 3; ++i) images.push_back({icon[6 + 16 * i], Le(icon, 6 + 16 * i + 6, 2)});
  EXPECT_EQ(images, (std::vector<std::pair<unsigned, unsigned>>{{48, 8}, {32, 8}, {16, 8}}));
  const auto bitmap = ReadBytes(folder + "welcome.bmp");
  ASSERT_GE(bitmap.size(), 54u);
  EXPECT_EQ(Le(bitmap, 18, 4), 400u);
  EXPECT_EQ(Le(bitmap, 22, 4), 300u);
  EXPECT_EQ(Le(bitmap, 28, 2), 24u);
}

}  // namespace
