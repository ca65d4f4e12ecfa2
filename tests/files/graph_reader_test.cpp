/*
 * Tests readGraphFile. A line holding '[' yields a portal named by the first value after an equals
 * sign and placed by the last. A line with "->" outside quotes yields a link from its first word
 * to its last. Any problem comes back as a LineError naming the line and what is wrong. Portals
 * are numbered by appearance. The final test compares the reader against plainReader on tens of
 * thousands of random texts.
 */
#include "files/codec/graph_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/codec/graph_writer.h"
#include "files/codec/number_syntax.h"
#include "files/codec/text_lines.h"
#include "files/codec/dot_string.h"
#include "files/codec/utf8.h"
#include "tests/fuzz/graph_round_trip.h"

namespace korvane {
namespace {

// Records the error with the text and returns an empty graph, so one bad case does not end the
// test.
PortalGraph readOrFail(std::string_view text) {
  const ReadResult read = readGraphFile(text);
  if (const auto* error = std::get_if<LineError>(&read)) {
    ADD_FAILURE() << "line " << error->line << ": " << error->message << "\n" << text;
    return emptyGraph();
  }
  return std::get<PortalGraph>(read);
}

std::vector<std::pair<NodeId, std::string>> names(const PortalGraph& g) {
  std::vector<std::pair<NodeId, std::string>> out;
  for (const auto& [id, portal] : labelledNodes(g)) out.emplace_back(id, portal.name);
  return out;
}

const std::string kHeader = "digraph PortalLinks {\n";
// The id written after N is only text: the reader numbers portals by order, as
// FileIdsIgnoredPortalsNumberedInFileOrder shows.
std::string node(const std::string& id, const std::string& label, const std::string& pos) {
  return "N" + id + "[label=\"" + label + "\", pos=\"" + pos + "\"]\n";
}

TEST(GraphReader, TwoPortalExample) {
  const PortalGraph g = readOrFail(kHeader + node("1", "A", "(12.0,7.5)") +
                                   node("2", "B", "(100.0,20.0)") + "N1 -> N2\n}\n");
  const auto nodes = labelledNodes(g);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].second.name, "A");
  EXPECT_EQ(nodes[0].second.pos.x, 12.0f);
  EXPECT_EQ(nodes[0].second.pos.y, 7.5f);
  EXPECT_EQ(nodes[1].second.name, "B");
  EXPECT_EQ(nodes[1].second.pos.x, 100.0f);
  EXPECT_EQ(storedLinks(g), (std::vector<Link>{{1, 2}}));
}

TEST(GraphReader, EmptyGraphFileGivesTheEmptyGraph) {
  EXPECT_TRUE(isEmptyGraph(readOrFail("digraph PortalLinks {\n}\n")));
  EXPECT_TRUE(isEmptyGraph(readOrFail("")));
}

// storedLinks lists links by source and, within one source, by ascending target, so the file's N3
// -> N2 then N3 -> N1 come back swapped.
TEST(GraphReader, EdgeLinesInsertedLastFirstMoveLaterSources) {
  const PortalGraph g =
      readOrFail(kHeader + node("1", "a", "(1,1)") + node("2", "b", "(2,2)") +
                 node("3", "c", "(3,3)") + "N1 -> N2\nN3 -> N2\nN3 -> N1\n}\n");
  EXPECT_EQ(findNode(g, 3)->succ, (Adjacency{1, 2}));
  EXPECT_EQ(edgeLines(storedLinks(g)), "N1 -> N2\nN3 -> N1\nN3 -> N2\n");
}

// Ids 5, 2 and 9 become 1, 2 and 3, so N3 -> N1 links nine to five.
TEST(GraphReader, FileIdsIgnoredPortalsNumberedInFileOrder) {
  const PortalGraph g = readOrFail(kHeader + node("5", "five", "(5,5)") +
                                   node("2", "two", "(2,2)") + node("9", "nine", "(9,9)") +
                                   "N3 -> N1\n}\n");
  EXPECT_EQ(names(g), (std::vector<std::pair<NodeId, std::string>>{
                          {1, "five"}, {2, "two"}, {3, "nine"}}));
  EXPECT_EQ(storedLinks(g), (std::vector<Link>{{3, 1}}));
}

// The comment, the blank line, rankdir and the braces have neither '[' nor "->", and the last
// line, which has no line feed, is read as well.
TEST(GraphReader, LinesWithNeitherBracketNorArrowIgnored) {
  const PortalGraph g = readOrFail("// comment\n\ndigraph PortalLinks {\n  rankdir=LR;\n" +
                                   node("1", "A", "(1,2)") + "\n}\n}\ntrailing");
  EXPECT_EQ(names(g), (std::vector<std::pair<NodeId, std::string>>{{1, "A"}}));
}

TEST(GraphReader, CarriageReturnLineFeedReadsLikeLineFeed) {
  const std::string lf = kHeader + node("1", "A", "(12.0,7.5)") + node("2", "B", "(-3,4)") +
                         "N1 -> N2\nN2 -> N2\n}\n";
  std::string crlf;
  // Each line feed becomes CR LF; graphDifference gives nullopt when the graphs match.
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(testing::graphDifference(readOrFail(lf), readOrFail(crlf)), std::nullopt);
}

TEST(GraphReader, ValuesByEqualsSigns) {
  struct Case {
    std::string line;
    std::string name;
    Vec pos;
  };
  // A value is the text after the character that follows the equals sign, up to the next double
  // quote, so label=xAbc" reads as Abc.
  const std::vector<Case> cases = {
      // An equals sign in a name adds a value between label and pos.
      {"N1[label=\"a=b\", pos=\"(1,2)\"]", "a=b", {1, 2}},
      {"N1[label=\"x= (7,8)\", pos=\"(1,2)\"]", "x= (7,8)", {1, 2}},
      // The character after an equals sign is skipped whatever it is.
      {"N1[label=xAbc\", pos=x(1,2)\"]", "Abc", {1, 2}},
      // Inside a name, one of several bytes is skipped whole: no value reads it.
      {"N1[label=\"a=\xC3\xA9\", pos=\"(1,2)\"]", "a=\xC3\xA9", {1, 2}},
      {"N1[label=\"=\xE3\x80\x80=\xF0\x9F\x97\xBA\", pos=\"(1,2)\"]",
       "=\xE3\x80\x80=\xF0\x9F\x97\xBA", {1, 2}},
      // Further attributes: the first value names, the last one places.
      {"N1[label=\"A\", color=\"red\", pos=\"(1,2)\"]", "A", {1, 2}},
      {"[label=\"A\", pos=\"(1,2)\"]\r", "A", {1, 2}},
      // A name that is itself a position places its portal.
      {"N1[label=\"(3,4)\"]", "(3,4)", {3, 4}},
      // A double quote a foreign file left unescaped ends the name.
      {"N1[label=\"say \"hi\"\", pos=\"(1,2)\"]", "say ", {1, 2}},
      // A name holding "->" stays a node line, and not an edge line.
      {"N1[label=\"from -> to\", pos=\"(1,2)\"]", "from -> to", {1, 2}},
      // Escapes read back; any other backslash pair stays as written.
      {"N1[label=\"say \\\"hi\\\" \\\\ \\n \\N\", pos=\"(1,2)\"]", "say \"hi\" \\ \n \\N", {1, 2}},
      {"N1[label=\"\\\\\", pos=\"(1,2)\"]", "\\", {1, 2}},
  };
  // Each line is read alone and must give exactly one portal.
  for (const Case& c : cases) {
    const PortalGraph g = readOrFail(c.line + "\n");
    const auto nodes = labelledNodes(g);
    ASSERT_EQ(nodes.size(), 1u) << c.line;
    EXPECT_EQ(nodes[0].second.name, c.name) << c.line;
    EXPECT_EQ(nodes[0].second.pos.x, c.pos.x) << c.line;
    EXPECT_EQ(nodes[0].second.pos.y, c.pos.y) << c.line;
  }
}

// N7[] and the lone [ hold '[' but no equals sign, so they give neither a portal nor an error.
TEST(GraphReader, NodeLineWithoutEqualsSignGivesNoPortal) {
  EXPECT_EQ(names(readOrFail("N7[]\n" + node("1", "A", "(1,2)") + "[\n")),
            (std::vector<std::pair<NodeId, std::string>>{{1, "A"}}));
}

// The source is the first word and the target the last, each without its first character. So x(2)
// reads as (2) and y0x1 as 0x1, and readNodeId accepts forms such as (2), 0x1, 0o2 and ((1)). A
// no-break space separates words, like a tab or a space.
TEST(GraphReader, EdgeWordsAndIdentifierSyntax) {
  const std::string portals = node("1", "a", "(1,1)") + node("2", "b", "(2,2)");
  const std::vector<std::pair<std::string, Link>> cases = {
      {"N1 -> N2", {1, 2}},
      {"\t N1\t->\xC2\xA0N2 \r", {1, 2}},
      {"x(2) -- over -> y0x1", {2, 1}},
      {"N0o2 ->junk Z((1))", {2, 1}},
      {"\xC3\xA9" "2 -> \xE6\x97\xA5" "1", {2, 1}},  // a first character of several bytes
      // A line can be a node line and an edge line at once.
      {"N2 -> [label=\"c\", pos=\"(3,3)\"] N3", {2, 3}},
  };
  // Each line comes after portals 1 and 2 and must store exactly its one link.
  for (const auto& [line, link] : cases) {
    const PortalGraph g = readOrFail(portals + line + "\n");
    EXPECT_EQ(storedLinks(g), std::vector<Link>{link}) << line;
  }
}

// A text the reader must reject, with the line number and message it should report.
struct FailureCase {
  std::string text;
  LineError error;
};

TEST(GraphReader, FailuresNameTheLineAndWhatIsWrong) {
  const std::string a = node("1", "A", "(1,2)");
  const std::string b = node("2", "B", "(3,4)");
  const std::vector<FailureCase> cases = {
      {kHeader + a + "N2[label=\"B\", pos=\"(1,2)]\n}\n",
       {3, "the value after equals sign 2 has no closing double quote"}},
      {kHeader + "N1[label=\"A\", pos=\n", {2, "the value after equals sign 2 has no closing double quote"}},
      {kHeader + "N1[label=\"A\\\", pos=\"(1,2)\\\"]\n",
       {2, "the value after equals sign 2 has no closing double quote"}},
      {kHeader + a + node("2", "B", "(12.,7.5)"), {3, "the position \"(12.,7.5)\" cannot be read"}},
      {kHeader + node("1", "A", "(+1,2)"), {2, "the position \"(+1,2)\" cannot be read"}},
      {kHeader + "N1[label=\"A\"]\n", {2, "the node line has the label \"A\" and no position"}},
      {kHeader + a + b + "N1 -> N2;\n",
       {4, "cannot read a portal number from the edge's target \"N2;\""}},
      {kHeader + a + b + "N1 -> N2 [color=\"red\"]\n",
       {4, "the node line has the label \"red\" and no position"}},
      {kHeader + a + b + "Nx -> N2\n", {4, "cannot read a portal number from the edge's source \"Nx\""}},
      {kHeader + a + "->\n", {3, "cannot read a portal number from the edge's source \"->\""}},
      {kHeader + a + b + "N1 -> N5\n}\n", {4, "the edge names portal 5, but the file holds 2 portals"}},
      // Half a character never becomes a name or a position.
      {kHeader + "N1[label=\xC3\xA9\", pos=\"(1.0,2.0)\"]\n}\n",
       {2, "the value after equals sign 1 starts with \"\xC3\xA9\" where a double quote belongs"}},
      {kHeader + "N1[label=\"A\", pos=\xC3\xA9(1.0,2.0)\"]\n}\n",
       {2, "the value after equals sign 2 starts with \"\xC3\xA9\" where a double quote belongs"}},
      {kHeader + "N1 -> [label=\xE3\x80\x80\", pos=\"(1,2)\"] N1\n",
       {2, "the value after equals sign 1 starts with \"\xE3\x80\x80\" where a double quote belongs"}},
      {kHeader + "N1[label=\xF0\x9F\x97\xBA\", pos=\"(1,2)]\n",
       {2, "the value after equals sign 1 starts with \"\xF0\x9F\x97\xBA\" where a double quote belongs"}},
      {kHeader + "N1[label=\"A\", pos=\"(1,2)\", x=\xC2\xA0\"]\n",
       {2, "the value after equals sign 3 starts with \"\xC2\xA0\" where a double quote belongs"}},
      // "->" that is neither a link nor inside a name loses no link silently.
      {kHeader + a + b + "\" N1 -> N2\n", {4, "\"->\" stands after a double quote that is never closed"}},
      {kHeader + a + "N1[label=\"A\", pos=\"(1,2)\"] \" N1 -> N1\n",
       {3, "\"->\" stands after a double quote that is never closed"}},
      {kHeader + a + "\"N1 -> N1\"\n",
       {3, "\"->\" stands only inside double quotes, on a line that is no node line"}},
      {kHeader + a + "N0 -> N1\n", {3, "the edge names portal 0, but the file holds 1 portal"}},
      {kHeader + "N1 -> N1\n", {2, "the edge names portal 1, but the file holds 0 portals"}},
      {kHeader + a + "N1 -> N99999999999999999999999\n",
       {3, "the edge names portal 99999999999999999999999, but the file holds 1 portal"}},
      // Node lines after the edge lines count; the first failure in the file is reported.
      {kHeader + "N1 -> N3\n" + a + node("2", "B", "(bad)"),
       {2, "the edge names portal 3, but the file holds 2 portals"}},
      {kHeader + node("1", "A", "(bad)") + "N1 -> N7\n" + "N1[label=\"open\n",
       {2, "the position \"(bad)\" cannot be read"}},
      {kHeader + a + "N1 -> N1;\n" + "N1[label=\"open\n",
       {3, "cannot read a portal number from the edge's target \"N1;\""}},
      {kHeader + a + "N1 -> N1\n" + node("2", "B", "(" + std::string(100, '1') + ")"),
       {4, "the position \"(" + std::string(39, '1') + "...\" cannot be read"}},
  };
  // Every case must fail with exactly the expected line and message.
  for (const FailureCase& c : cases) {
    const ReadResult read = readGraphFile(c.text);
    const auto* error = std::get_if<LineError>(&read);
    if (!error) {
      ADD_FAILURE() << "read without error:\n" << c.text;
      continue;
    }
    EXPECT_EQ(*error, c.error) << c.text;
  }
}

// The reader as first specified: no escapes, "->" anywhere makes an edge line.
std::optional<PortalGraph> plainReader(std::string_view text) {
  // Values start two characters after each '=', skipping what should be the opening quote, and end
  // at the next double quote. A missing quote rejects the whole text.
  std::vector<Portal> portals;
  std::vector<Link> links;
  for (const std::string_view line : splitLines(text)) {
    if (line.find('[') != std::string_view::npos) {
      std::vector<std::string> values;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '=') continue;
        // When '=' is the last character, i + 2 passes the end, so the value counts as unclosed.
        const std::size_t end = i + 2 <= line.size() ? line.find('"', i + 2) : std::string_view::npos;
        if (end == std::string_view::npos) return std::nullopt;
        values.emplace_back(line.substr(i + 2, end - i - 2));
      }
      if (!values.empty()) {
        // The last value places the portal and the first names it; a line with '[' but no '=' adds
        // nothing.
        const auto pos = readPosition(values.back());
        if (!pos) return std::nullopt;
        portals.push_back({values.front(), *pos});
      }
    }
    if (line.find("->") != std::string_view::npos) {
      const auto words = splitWords(line);
      // The first and last words, each without its first character, are read as portal numbers.
      const auto source = readNodeId(withoutFirstCharacter(words.front()));
      const auto target = readNodeId(withoutFirstCharacter(words.back()));
      if (!source || !target) return std::nullopt;
      links.push_back({*source, *target});
    }
  }
  // Ids are checked only after every line is read, so node lines after an edge still count toward
  // the range of 1 to the portal count.
  for (const Link& l : links)
    for (const NodeId id : {l.source, l.target})
      if (id < 1 || id > static_cast<NodeId>(portals.size())) return std::nullopt;
  return insertLinks(insertPortals(emptyGraph(), portals), links);
}

// Names must be valid UTF-8: readGraphFile never splits a character, while plainReader's one-byte
// skip can.
bool wholeCharacters(const PortalGraph& g) {
  for (const auto& [id, portal] : labelledNodes(g))
    if (!isValidUtf8(portal.name)) return false;
  return true;
}

// Every file the plain reader reads with whole characters, with no backslash,
// reads the same; the one deliberate difference is "->" inside double quotes,
// which no longer makes an edge line.
TEST(GraphReader, ReadsPlainFilesAsBefore) {
  // The pieces mix quotes, equals signs, arrows, whitespace (including CR and a no-break space)
  // and multi-byte characters, so random texts cover both accepted and rejected files.
  const std::vector<std::string> pieces = {
      "N1", "N2", "N3", "[", "]", "label=", "pos=", "=", "\"", "\"(1,2)\"", "\"(3,4)\"",
      " ", "\t", "\r", ", ", "->", " -> ", "x", "(2)", "\"a=b\"", "\xC2\xA0", "-",
      "\xC3\xA9", "\xE3\x80\x80"};
  std::mt19937 random(5);
  int readable = 0;
  for (int i = 0; i < 40000; ++i) {
    std::string text;
    // Each text has up to 5 lines of up to 8 pieces.
    const int lines = static_cast<int>(random() % 6);
    for (int l = 0; l < lines; ++l) {
      const int count = static_cast<int>(random() % 9);
      for (int p = 0; p < count; ++p) text += pieces[random() % pieces.size()];
      text += '\n';
    }
    bool quotedArrow = false;
    // A line whose "->" appears only inside quotes is an edge line to plainReader but not to
    // readGraphFile, so such texts are left out.
    for (const std::string_view line : splitLines(text))
      quotedArrow = quotedArrow || (line.find("->") != std::string_view::npos && !hasArrowOutsideQuotes(line));
    const std::optional<PortalGraph> plain = plainReader(text);
    // Only texts that plainReader accepts with whole characters are compared; readGraphFile must
    // read them and give an identical graph.
    if (!plain || quotedArrow || !wholeCharacters(*plain)) continue;
    ++readable;
    const ReadResult read = readGraphFile(text);
    ASSERT_TRUE(std::holds_alternative<PortalGraph>(read)) << text;
    EXPECT_TRUE(identicalGraphs(*plain, std::get<PortalGraph>(read))) << text;
  }
  // At least 2000 of the 40000 texts must be compared, so pieces that made nearly every text
  // unreadable would fail here.
  EXPECT_GT(readable, 2000);
}

}  // namespace
}  // namespace korvane
