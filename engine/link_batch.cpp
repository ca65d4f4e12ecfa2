#include "engine/link_batch.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace korvane {
namespace {

// When an entry was last put in front of its list. Entries already stored
// count below 1, the front one highest; the links count 1, 2, ... in the
// order they are inserted. Every list stays sorted by descending time, and
// within one list equal times name the same neighbour.
using Time = std::int64_t;

struct TimedEntry {
  NodeId id;
  Time time;
};
using TimedList = std::vector<TimedEntry>;

struct TimedLinks {
  std::unordered_map<NodeId, Time> lastAsSource;
  std::unordered_map<NodeId, TimedList> newSucc;
  std::unordered_map<NodeId, TimedList> newPred;
};

TimedLinks timedLinks(const std::vector<Link>& links) {
  TimedLinks timed;
  Time t = 0;
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    ++t;
    timed.lastAsSource[it->source] = t;
    timed.newSucc[it->source].push_back({it->target, t});
    timed.newPred[it->target].push_back({it->source, t});
  }
  return timed;
}

const TimedList* addedTo(const std::unordered_map<NodeId, TimedList>& lists, NodeId id) {
  const auto found = lists.find(id);
  return found == lists.end() ? nullptr : &found->second;
}

// Inserting a link from u takes every entry u out of its neighbours' lists
// and puts it back in front; a self-loop entry in u's own successor list is
// not among them and stays where it is.
Adjacency finalList(const Adjacency& stored, const TimedList* added, const TimedLinks& timed,
                    std::optional<NodeId> keptInPlace) {
  TimedList entries;
  entries.reserve(stored.size() + (added ? added->size() : 0));
  Time t = 0;
  for (NodeId e : stored) entries.push_back({e, --t});
  if (added) entries.insert(entries.end(), added->begin(), added->end());
  for (TimedEntry& e : entries) {
    const auto last = timed.lastAsSource.find(e.id);
    if (e.id != keptInPlace && last != timed.lastAsSource.end()) e.time = std::max(e.time, last->second);
  }
  std::ranges::sort(entries, std::greater{}, &TimedEntry::time);
  Adjacency out;
  out.reserve(entries.size());
  for (const TimedEntry& e : entries) out.push_back(e.id);
  return out;
}

// The sources and targets, and every stored neighbour of a source: the
// portals whose lists can change.
std::vector<NodeId> touchedNodes(const NodeMap& nodes, const TimedLinks& timed) {
  std::vector<NodeId> touched;
  std::unordered_set<NodeId> seen;
  const auto note = [&](NodeId id) {
    if (seen.insert(id).second) touched.push_back(id);
  };
  for (const auto& [v, last] : timed.lastAsSource) {
    note(v);
    const NodeRecord& record = *nodes.find(v);
    for (NodeId e : record.pred) note(e);
    for (NodeId e : record.succ) note(e);
  }
  for (const auto& [w, added] : timed.newPred) note(w);
  return touched;
}

}  // namespace

std::vector<std::pair<NodeId, NodeRecord>> recordsAfterLinks(const NodeMap& nodes,
                                                             const std::vector<Link>& links) {
  const TimedLinks timed = timedLinks(links);
  std::vector<std::pair<NodeId, NodeRecord>> records;
  for (NodeId id : touchedNodes(nodes, timed)) {
    const NodeRecord& record = *nodes.find(id);
    records.emplace_back(id, NodeRecord{finalList(record.pred, addedTo(timed.newPred, id), timed, std::nullopt),
                                        record.portal,
                                        finalList(record.succ, addedTo(timed.newSucc, id), timed, id)});
  }
  return records;
}

}  // namespace korvane
