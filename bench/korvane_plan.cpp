// korvane-plan: the planner without a window, for regression tests and
// benchmarks. Reads a graph file on standard input:
//   korvane-plan optimize OBJECTIVE_INDEX SLIDER ITERATIONS
//   korvane-plan dot | links | ranking
// Exit status: 0 done; 1 the output cannot be written; 2 bad arguments, or
// standard input cannot be read or holds no graph file that loads.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/fields.h"
#include "engine/generator.h"
#include "engine/objectives.h"
#include "engine/ranking.h"
#include "engine/result_texts.h"
#include "engine/search.h"
#include "files/codec/graph_writer.h"
#include "files/codec/portal_links_text.h"
#include "files/graph_file.h"
#include "files/locale_text.h"
#include "files/text_file.h"
#include "files/visible_text.h"

namespace korvane {
namespace {

constexpr int kOutputStatus = 1;
constexpr int kInputStatus = 2;

// Messages quote file names and pieces of files: invalid UTF-8 in them is
// shown as "\xHH", so a terminal shows every byte.
void printError(const std::string& message) { std::cerr << visibleUtf8(message) << "\n"; }

int usage() {
  printError("usage: korvane-plan optimize OBJECTIVE_INDEX SLIDER ITERATIONS < graph.gph\n"
             "       korvane-plan dot|links|ranking < graph.gph\n"
             "  OBJECTIVE_INDEX 0..6, SLIDER 0..100, ITERATIONS 0 or more");
  return kInputStatus;
}

int cannotLoad(const GraphFileFailure& failure) {
  printError(failureText("Cannot load the graph file", "standard input", failure));
  return kInputStatus;
}

std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t lo, std::int64_t hi) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
    return std::nullopt;
  return value;
}

// Text goes out in the locale's character set, as the window would save it.
bool writeText(const std::string& utf8) {
  const auto bytes = utf8ToLocale(utf8);
  if (const auto* error = std::get_if<LineError>(&bytes)) {
    printError("korvane-plan: line " + std::to_string(error->line) +
               " cannot be written: " + error->message);
    return false;
  }
  const std::string& out = std::get<std::string>(bytes);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    printError(std::string("korvane-plan: cannot write the output: ") + std::strerror(errno));
    return false;
  }
  return true;
}

std::string rankingText(const PortalGraph& g) {
  std::string out;
  int rank = 0;
  for (const Portal& portal : portalRanking(g))
    out += std::to_string(++rank) + "\t" + portal.name + "\n";
  return out;
}

// The "Optimize!" road: the links go, then the seeded search from the
// constant generator; the plan's file text and its five result figures.
std::string optimizeText(const PortalGraph& g, std::int64_t objective, std::int64_t slider,
                         std::int64_t iterations) {
  // Single precision on purpose: the score of "AP Ratio" depends on this value.
  const float gain = static_cast<float>(slider) / 100.0f;
  const PortalGraph plan = optimize(objectiveTable()[static_cast<std::size_t>(objective)].score,
                                    initialGen, clearLinks(g), gain, iterations);
  const ResultTexts t = resultTexts(apStats(plan));
  return graphToDot(plan) + t.enemyAp + "\t" + t.friendlyAp + "\t" + t.fields + "\t" + t.links +
         "\t" + t.ratio + "\n";
}

int run(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string_view command = argv[1];
  std::optional<std::int64_t> objective, slider, iterations;
  if (command == "optimize") {
    if (argc != 5) return usage();
    objective = wholeNumber(argv[2], 0, 6);
    slider = wholeNumber(argv[3], 0, 100);
    iterations = wholeNumber(argv[4], 0, INT64_MAX);
    if (!objective || !slider || !iterations) return usage();
  } else if (argc != 2 || (command != "dot" && command != "links" && command != "ranking")) {
    return usage();
  }

  const auto bytes = readToEnd(STDIN_FILENO);
  if (const auto* failure = std::get_if<IoFailure>(&bytes)) return cannotLoad({0, failure->reason});
  auto read = graphFromFileBytes(std::get<std::string>(bytes));
  if (const auto* failure = std::get_if<GraphFileFailure>(&read)) return cannotLoad(*failure);
  const PortalGraph& g = std::get<PortalGraph>(read);
  std::string out;
  if (command == "optimize") out = optimizeText(g, *objective, *slider, *iterations);
  else if (command == "dot") out = graphToDot(g);
  else if (command == "links") out = portalLinksText(g) + "\n";
  else out = rankingText(g);
  return writeText(out) ? 0 : kOutputStatus;
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  // Past the file size limit a write then fails with "File too large", which
  // is reported, instead of ending the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  return korvane::run(argc, argv);
}
