#include "engine/fast_search.h"

#include <vector>

#include "engine/objective_terms.h"
#include "engine/plan_state.h"

namespace korvane {
namespace {

enum class Kind { APRatio, AP, Links, Fields, SameLinks, TessalyEvent, LinkDefense };

std::optional<Kind> kindOf(Objective f) {
  if (f == scoreAPRatio) return Kind::APRatio;
  if (f == scoreAP) return Kind::AP;
  if (f == scoreLinks) return Kind::Links;
  if (f == scoreFields) return Kind::Fields;
  if (f == scoreSameLinks) return Kind::SameLinks;
  if (f == scoreTessalyEvent) return Kind::TessalyEvent;
  if (f == scoreLinkDefense) return Kind::LinkDefense;
  return std::nullopt;
}

// The seven objectives on the working copy, step for step as on a graph:
// per-portal sums run in ascending identifier order from 0. The per-portal
// terms are remembered by what they depend on, so a move that touches a few
// portals recomputes only theirs.
class Scorer {
 public:
  Scorer(Kind kind, float gain, std::int64_t portals)
      : kind_(kind), gain_(gain), terms_(static_cast<std::size_t>(portals) + 1) {}

  float operator()(const PlanState& s) {
    const std::int64_t n = s.portals();
    switch (kind_) {
      case Kind::APRatio: {
        float sum = 0.0f;
        for (NodeId v = 1; v <= n; ++v) sum = sum + apRatioOf(v, s.degree(v), s.fieldsAt(v));
        return sum;
      }
      case Kind::AP:
        return -static_cast<float>(313 * s.links() + 1250 * s.fields());
      case Kind::Links:
        return -static_cast<float>(s.links());
      case Kind::Fields:
        return -static_cast<float>(s.links() + 100 * s.fields());
      case Kind::SameLinks: {
        std::vector<std::int64_t> degrees(static_cast<std::size_t>(n));
        for (NodeId v = 1; v <= n; ++v) degrees[v - 1] = s.degree(v);
        return sameLinksScore(degrees);
      }
      case Kind::TessalyEvent:
        return -static_cast<float>(n + 5 * (2 * s.links()) + 10 * s.fields());
      case Kind::LinkDefense: {
        float sum = 0.0f;
        for (NodeId v = 1; v <= n; ++v) sum = sum + linkDefenseOf(s.degree(v));
        return -sum;
      }
    }
    return 0.0f;
  }

 private:
  struct Term {
    std::int64_t degree = -1;
    std::int64_t fields = -1;
    float value = 0.0f;
  };

  float apRatioOf(NodeId v, std::int64_t degree, std::int64_t fields) {
    Term& term = terms_[static_cast<std::size_t>(v)];
    if (term.degree != degree || term.fields != fields)
      term = {degree, fields, apRatioTerm(gain_, degree, fields)};
    return term.value;
  }

  float linkDefenseOf(std::int64_t degree) {
    while (static_cast<std::int64_t>(byDegree_.size()) <= degree)
      byDegree_.push_back(linkDefenseTerm(static_cast<std::int64_t>(byDegree_.size())));
    return byDegree_[static_cast<std::size_t>(degree)];
  }

  Kind kind_;
  float gain_;
  std::vector<Term> terms_;     // "AP Ratio", per portal
  std::vector<float> byDegree_;  // "Link Defense", per degree
};

struct Move {
  std::vector<Link> removed;  // in the order the move removed them
  Link added;
};

// The random move on the working copy, draw for draw as on a graph.
Move mutate(Generator& gen, PlanState& s, const RangeDraw& drawPortal) {
  Move move{};
  for (;;) {
    const NodeId a = drawPortal(gen);
    const NodeId b = drawPortal(gen);
    if (a == b) continue;
    if (s.stores({a, b}) || s.stores({b, a})) {
      const Link linked = s.stores({a, b}) ? Link{a, b} : Link{b, a};
      s.remove(linked);
      move.removed.push_back(linked);
      continue;
    }
    if (s.crosses(a, b)) continue;
    move.added = {a, b};
    s.add(move.added);
    return move;
  }
}

void undo(PlanState& s, const Move& move) {
  s.remove(move.added);
  for (auto it = move.removed.rbegin(); it != move.removed.rend(); ++it) s.add(*it);
}

PortalGraph replay(const PortalGraph& g, const Move& move) {
  PortalGraph out = g;
  for (const Link& link : move.removed) out = deleteLink(out, link);
  return insertLink(out, move.added);
}

}  // namespace

std::optional<PortalGraph> optimizeFast(Objective objective, Generator gen, const PortalGraph& g,
                                        float gain, std::int64_t iterations) {
  const auto kind = kindOf(objective);
  if (!kind) return std::nullopt;
  // A move on fewer than two portals changes nothing, so nothing is accepted.
  if (iterations <= 0 || nodeCount(g) < 2) return g;
  auto state = PlanState::from(g);
  if (!state) return std::nullopt;

  const RangeDraw drawPortal(1, state->portals());
  PortalGraph current = g;
  Scorer score(*kind, gain, state->portals());
  float currentScore = score(*state);
  for (std::int64_t i = 0; i < iterations; ++i) {
    const Move move = mutate(gen, *state, drawPortal);
    const float candidateScore = score(*state);
    if (candidateScore < currentScore) {
      currentScore = candidateScore;
      current = replay(current, move);
    } else {
      undo(*state, move);
    }
  }
  return current;
}

}  // namespace korvane
