// libFuzzer target: the input is an issue's manifest, then (each after a line "=== NAME")
// sources that stand in for the sample issue's files of that name, or with NAME "=QDRn.DAT"
// bytes that replace a built data file before it is checked again. Everything runs in
// memory. A manifest that builds gives an issue that passes check and extracts back to its
// sources: each article's text, each screen's cells; damaged data files are only reported.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_machine.h"
#include "machine/font/cp437.h"
#include "machine/host/files.h"
#include "qdr-issue/article_record.h"
#include "qdr-issue/build.h"
#include "qdr-issue/check.h"
#include "qdr-issue/extract.h"
#include "qdr-issue/screens.h"
#include "qdr-issue/tables.h"
#include "sauce/sauce.h"

namespace {

namespace fs = std::filesystem;

// The sample issue's sources by their paths below its folder, read once.
const std::map<std::string, std::string>& SampleSources() {
  static const auto* sources = [] {
    auto* map = new std::map<std::string, std::string>;
    const fs::path root = fs::path(QDR_SOURCE_DIR) / "issue";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const machine::Loaded<std::string> bytes = machine::host::ReadInput(entry.path());
      if (bytes) (*map)[entry.path().lexically_relative(root).generic_string()] = *bytes;
    }
    return map;
  }();
  return *sources;
}

struct Input {
  std::string_view manifest;
  std::map<std::string, std::string_view> sources;  // stand-ins, by path
  std::map<int, std::string_view> damage;           // data file number to its new bytes
};

Input Split(std::string_view data) {
  static constexpr std::string_view Marker = "\n=== ";
  Input input;
  size_t at = data.find(Marker);
  input.manifest = data.substr(0, at);
  while (at != std::string_view::npos) {
    const size_t nameAt = at + Marker.size();
    const size_t newline = data.find('\n', nameAt);
    if (newline == std::string_view::npos) break;
    const std::string_view name = data.substr(nameAt, newline - nameAt);
    at = data.find(Marker, newline + 1);
    const std::string_view bytes = data.substr(
        newline + 1, at == std::string_view::npos ? std::string_view::npos : at - newline - 1);
    if (name.size() == 9 && name.substr(0, 4) == "=QDR" && name[4] >= '1' && name[4] <= '7' &&
        name.substr(5) == ".DAT")
      input.damage[name[4] - '0'] = bytes;
    else
      input.sources[std::string(name)] = bytes;
  }
  return input;
}

// Extracted UTF-8 as the record holds it: code page 437, a line mark for each newline.
std::string RecordText(std::string_view utf8) {
  std::string text;
  for (size_t start = 0;;) {
    const size_t newline = utf8.find('\n', start);
    std::string bytes, problem;
    machine::font::Utf8ToCp437(utf8.substr(start, newline - start), bytes, problem);
    text += bytes;
    if (newline == std::string_view::npos) return text;
    text += static_cast<char>(issue::LineMark);
    start = newline + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SampleSources();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Input input = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  const issue::SourceReader sources = [&](const fs::path& relative,
                                          size_t limit) -> machine::Loaded<std::string> {
    const std::string key = relative.lexically_normal().generic_string();
    std::string bytes;
    if (const auto stand = input.sources.find(key); stand != input.sources.end()) {
      bytes = std::string(stand->second);
    } else if (const auto sample = SampleSources().find(key); sample != SampleSources().end()) {
      bytes = sample->second;
    } else {
      return machine::Refuse("does not exist");
    }
    if (bytes.size() > limit) return machine::Refuse("is over the limit");
    return bytes;
  };

  issue::Manifest manifest;
  std::vector<std::string> problems;
  const bool read = issue::ReadManifest(input.manifest, "issue/issue.manifest", manifest, problems);
  FUZZ_EXPECT(read == problems.empty());
  if (!read) return 0;
  issue::Tables tables;
  FUZZ_EXPECT(issue::MakeTables(manifest, sources, tables, problems) == problems.empty());
  problems.clear();
  issue::IssueFiles files;
  if (!issue::MakeIssue(manifest, sources, std::nullopt, files, problems)) {
    FUZZ_EXPECT(!problems.empty());
    return 0;
  }

  // What was built passes check and gives back its sources.
  const std::vector<std::string> found = issue::CheckIssueFiles(files, manifest);
  FUZZ_EXPECT(found.empty());
  const std::vector<issue::ExtractedArticle> articles =
      issue::ExtractArticleTexts(files[7], manifest, problems);
  FUZZ_EXPECT(problems.empty() && articles.size() == manifest.articles.size());
  const std::vector<const issue::ArticleEntry*> rows = issue::ArticlesByRow(manifest);
  for (size_t k = 0; k < articles.size(); ++k) {
    const issue::ArticleEntry& entry = *rows[k];
    const std::string heading = "Title: " + entry.title + "\nAuthor: " + entry.author + "\n\n";
    FUZZ_EXPECT(articles[k].saveName == entry.saveName &&
                articles[k].text.compare(0, heading.size(), heading) == 0);
    std::string source, problem;
    const machine::Loaded<std::string> utf8 = sources(entry.source, machine::host::MaxInputBytes);
    FUZZ_EXPECT(utf8 && issue::EncodeArticleText(*utf8, source, problem));
    FUZZ_EXPECT(RecordText(std::string_view(articles[k].text).substr(heading.size())) == source);
  }
  std::array<std::string, issue::ScreenCount> cells;
  FUZZ_EXPECT(issue::LoadScreens(manifest, sources, cells, problems));
  for (const std::string& screen : cells) {
    const machine::Loaded<sauce::Screen> again =
        sauce::ReadScreen(issue::ScreenFile(manifest, screen));
    FUZZ_EXPECT(again && again->cells == screen && again->record);
  }

  // Damaged data files are reported, never more.
  if (input.damage.empty()) return 0;
  bool same = true;
  for (const auto& [n, bytes] : input.damage) {
    same &= files[n] == bytes;
    files[n] = std::string(bytes);
  }
  const std::vector<std::string> damaged = issue::CheckIssueFiles(files, manifest);
  if (same) FUZZ_EXPECT(damaged.empty());
  for (const std::string& problem : damaged) FUZZ_EXPECT(!problem.empty());
  problems.clear();
  for (const issue::ExtractedArticle& article :
       issue::ExtractArticleTexts(files[7], manifest, problems))
    FUZZ_EXPECT(issue::PlainDosName(article.saveName));
  return 0;
}
