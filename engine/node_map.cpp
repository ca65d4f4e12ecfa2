/*
 * Implements the persistent height-balanced map. An update rebuilds only the nodes on the path
 * from the root to the changed id, through node or balance, and shares all other subtrees with the
 * old map. Rotations restore balance on the way back up. Removing an inner node lifts the largest
 * id of its left subtree into its place through join. size_ changes only when insertInto reports a
 * new id or removeFrom reports a removed record.
 */
#include "engine/node_map.h"

#include <algorithm>
#include <cassert>

namespace korvane {

const NodeRecord* NodeMap::find(NodeId id) const {
  const Tree* t = root_.get();
  while (t) {
    if (id < t->id) t = t->left.get();
    else if (id > t->id) t = t->right.get();
    else return t->record.get();
  }
  return nullptr;
}

NodeId NodeMap::rootId() const {
  assert(root_);
  return root_->id;
}

NodeId NodeMap::largestId() const {
  assert(root_);
  const Tree* t = root_.get();
  while (t->right) t = t->right.get();
  return t->id;
}

NodeMap::TreePtr NodeMap::node(TreePtr l, NodeId id, RecordPtr record, TreePtr r) {
  // Heights are recomputed from the children, with an empty child counting 0, so every node built
  // here carries a correct height.
  const int h = 1 + std::max(height(l), height(r));
  return std::make_shared<const Tree>(Tree{h, std::move(l), id, std::move(record), std::move(r)});
}

// node(a, x, node(b, y, c)) -> node(node(a, x, b), y, c); empty stays empty.
NodeMap::TreePtr NodeMap::rotateLeft(const TreePtr& t) {
  if (!t || !t->right) return t;
  const Tree& r = *t->right;
  return node(node(t->left, t->id, t->record, r.left), r.id, r.record, r.right);
}

// node(node(a, x, b), y, c) -> node(a, x, node(b, y, c)); empty stays empty.
NodeMap::TreePtr NodeMap::rotateRight(const TreePtr& t) {
  if (!t || !t->left) return t;
  const Tree& l = *t->left;
  return node(l.left, l.id, l.record, node(l.right, t->id, t->record, t->right));
}

NodeMap::TreePtr NodeMap::balance(TreePtr l, NodeId id, RecordPtr record, TreePtr r) {
  const int hl = height(l);
  const int hr = height(r);
  const auto bias = [](const TreePtr& t) { return t ? height(t->left) - height(t->right) : 0; };
  // When the left side is more than one taller, a left child leaning right is first rotated left,
  // making a double rotation; otherwise one right rotation does.
  if (hr + 1 < hl) {
    if (bias(l) < 0) return rotateRight(node(rotateLeft(l), id, std::move(record), std::move(r)));
    return rotateRight(node(std::move(l), id, std::move(record), std::move(r)));
  }
  if (hl + 1 < hr) {
    // Inserting 1, 2, 3 in turn reaches balance(empty, 1, ..., 2(-,3)) with heights 0 and 2; the
    // right child leans right, so one left rotation gives 2(1,3).
    if (bias(r) > 0) return rotateLeft(node(std::move(l), id, std::move(record), rotateRight(r)));
    return rotateLeft(node(std::move(l), id, std::move(record), std::move(r)));
  }
  return node(std::move(l), id, std::move(record), std::move(r));
}

NodeMap::TreePtr NodeMap::insertInto(const TreePtr& t, NodeId id, const RecordPtr& record,
                                     bool& added) {
  if (!t) {
    added = true;
    return node(nullptr, id, record, nullptr);
  }
  if (id < t->id) return balance(insertInto(t->left, id, record, added), t->id, t->record, t->right);
  if (id > t->id) return balance(t->left, t->id, t->record, insertInto(t->right, id, record, added));
  // A present id keeps its height and children and added stays false, so the balance calls above
  // leave the shape unchanged.
  return std::make_shared<const Tree>(Tree{t->height, t->left, id, record, t->right});
}

NodeMap::TreePtr NodeMap::replaceIn(const TreePtr& t, NodeId id, const RecordPtr& record) {
  // id must be present; heights are copied because the shape does not change.
  assert(t);
  if (id < t->id)
    return std::make_shared<const Tree>(
        Tree{t->height, replaceIn(t->left, id, record), t->id, t->record, t->right});
  if (id > t->id)
    return std::make_shared<const Tree>(
        Tree{t->height, t->left, t->id, t->record, replaceIn(t->right, id, record)});
  return std::make_shared<const Tree>(Tree{t->height, t->left, id, record, t->right});
}

NodeMap::TreePtr NodeMap::removeLargest(const TreePtr& t, NodeId& id, RecordPtr& record) {
  if (!t->right) {
    id = t->id;
    record = t->record;
    // The largest id has no right child, so its left subtree takes its place.
    return t->left;
  }
  TreePtr right = removeLargest(t->right, id, record);
  return balance(t->left, t->id, t->record, std::move(right));
}

NodeMap::TreePtr NodeMap::join(const TreePtr& l, const TreePtr& r) {
  if (!r) return l;
  if (!l) return r;
  NodeId id = 0;
  RecordPtr record;
  // Removing 2 from 2(1,3) lifts 1 over the empty rest and 3, giving 1(-,3).
  TreePtr rest = removeLargest(l, id, record);
  return balance(std::move(rest), id, std::move(record), r);
}

NodeMap::TreePtr NodeMap::removeFrom(const TreePtr& t, NodeId id, RecordPtr& removed) {
  if (!t) return t;
  if (id < t->id) {
    TreePtr left = removeFrom(t->left, id, removed);
    // An id that is not found returns the old subtree itself, so a failed removal builds no nodes.
    return removed ? balance(std::move(left), t->id, t->record, t->right) : t;
  }
  if (id > t->id) {
    TreePtr right = removeFrom(t->right, id, removed);
    return removed ? balance(t->left, t->id, t->record, std::move(right)) : t;
  }
  removed = t->record;
  return join(t->left, t->right);
}

NodeMap NodeMap::insert(NodeId id, RecordPtr record) const {
  bool added = false;
  TreePtr root = insertInto(root_, id, record, added);
  return NodeMap(std::move(root), size_ + (added ? 1 : 0));
}

NodeMap NodeMap::replace(NodeId id, RecordPtr record) const {
  return NodeMap(replaceIn(root_, id, record), size_);
}

std::pair<NodeMap, NodeMap::RecordPtr> NodeMap::remove(NodeId id) const {
  RecordPtr removed;
  TreePtr root = removeFrom(root_, id, removed);
  if (!removed) return {*this, nullptr};
  return {NodeMap(std::move(root), size_ - 1), std::move(removed)};
}

NodeMap NodeMap::reinserted(NodeId id) const {
  const auto [rest, record] = remove(id);
  return record ? rest.insert(id, record) : *this;
}

void NodeMap::shapeInto(const Tree* t, std::string& out) {
  out += std::to_string(t->id);
  // A leaf prints as its id alone; 2 with only a right child 3 prints 2(-,3).
  if (!t->left && !t->right) return;
  out += '(';
  if (t->left) shapeInto(t->left.get(), out);
  else out += '-';
  out += ',';
  if (t->right) shapeInto(t->right.get(), out);
  else out += '-';
  out += ')';
}

std::string NodeMap::shapeText() const {
  std::string out;
  if (root_) shapeInto(root_.get(), out);
  return out;
}

}  // namespace korvane
