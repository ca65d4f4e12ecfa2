#include "files/graph_file.h"

#include <gtest/gtest.h>

#include <string>

#include "files/codec/graph_reader.h"
#include "tests/files/locale_scope.h"

namespace korvane {
namespace {

const std::string kCrEnded = "the lines end in carriage returns alone, not in line feeds";

std::string reasonOf(const std::variant<PortalGraph, GraphFileFailure>& read) {
  if (const auto* failure = std::get_if<GraphFileFailure>(&read))
    return "line " + std::to_string(failure->line) + ": " + failure->reason;
  return "a graph of " + std::to_string(nodeCount(std::get<PortalGraph>(read))) + " portals";
}

// Lines that end in carriage returns alone make the whole file one line, and
// the reader would complain about a strange portal number in it.
TEST(GraphFile, LinesEndedByCarriageReturnsAloneAreReportedAsSuch) {
  const testing::LocaleScope utf8("C.UTF-8");
  const std::string cases[] = {
      "digraph PortalLinks {\rN1[label=\"A\", pos=\"(1.0,2.0)\"]\rN1 -> N1\r}\r",
      "digraph PortalLinks {\r}\r",
      "N1[label=\"a\rb\", pos=\"(1,2)\"]\r",  // after the quotes, the line's own end
  };
  for (const std::string& bytes : cases)
    EXPECT_EQ(reasonOf(graphFromFileBytes(bytes)), "line 0: " + kCrEnded) << bytes;
}

// Every other file reads exactly as the reader reads it: a carriage return
// inside quotes may be part of a name, and one before a line feed is part of
// its line.
TEST(GraphFile, OtherCarriageReturnsReadAsTheReaderReadsThem) {
  const testing::LocaleScope utf8("C.UTF-8");
  const std::string cases[] = {
      "N1[label=\"a\rb\", pos=\"(1,2)\"]",
      "N1[label=\"a\rb\", pos=\"(1,2)\"]\nN2[label=\"c\", pos=\"(3,4)\"]\r\nN1 -> N2\r",
      "digraph PortalLinks {\r\nN1[label=\"A\", pos=\"(1.0,2.0)\"]\r\nN1 -> N1\r\n}\r\n",
      "N1[label=\"a\\\"\r\", pos=\"(1,2)\"]",  // an escaped quote keeps the CR inside
      "N1[label=\"a\r",                         // no closing quote: the reader says so
      "",
  };
  for (const std::string& bytes : cases) {
    const auto loaded = graphFromFileBytes(bytes);
    const ReadResult read = readGraphFile(bytes);
    if (const auto* error = std::get_if<LineError>(&read)) {
      EXPECT_EQ(reasonOf(loaded), "line " + std::to_string(error->line) + ": " + error->message);
    } else {
      ASSERT_TRUE(std::holds_alternative<PortalGraph>(loaded)) << reasonOf(loaded);
      EXPECT_TRUE(identicalGraphs(std::get<PortalGraph>(loaded), std::get<PortalGraph>(read)));
    }
  }
}

}  // namespace
}  // namespace korvane
