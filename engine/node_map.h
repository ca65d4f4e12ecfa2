#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/portal.h"

namespace korvane {

using NodeId = std::int64_t;
using Adjacency = std::vector<NodeId>;

// What the graph stores for one portal: predecessor list, label, successor list.
struct NodeRecord {
  Adjacency pred;
  Portal portal;
  Adjacency succ;
};

// A persistent height-balanced tree from node identifier to node record.
// Every operation returns a new map and shares the untouched subtrees. Its
// shape is observable (graphs decompose root first), so the balance, removal
// and join rules below are fixed, not an implementation detail.
class NodeMap {
 public:
  using RecordPtr = std::shared_ptr<const NodeRecord>;

  NodeMap() = default;  // the empty map

  bool empty() const { return root_ == nullptr; }
  std::size_t size() const { return size_; }

  const NodeRecord* find(NodeId id) const;
  NodeId rootId() const;     // map must not be empty
  NodeId largestId() const;  // map must not be empty

  // Adds an entry, or replaces the record of a present id (shape unchanged).
  NodeMap insert(NodeId id, RecordPtr record) const;
  // Replaces the record of a present id; shape unchanged.
  NodeMap replace(NodeId id, RecordPtr record) const;
  // The map without id and the removed record; none and *this when absent.
  std::pair<NodeMap, RecordPtr> remove(NodeId id) const;
  // Removes id and inserts it again with its record: the shape that
  // decomposing and re-inserting a node leaves. *this when absent.
  NodeMap reinserted(NodeId id) const;

  // Visits (id, record) in ascending id order.
  template <class F>
  void forEach(F&& visit) const {
    visitInOrder(root_.get(), visit);
  }

  // The tree's shape as text, e.g. "2(1,3)" or "4(2(1,3),5)"; "-" marks an
  // absent child beside a present one, "" is the empty tree.
  std::string shapeText() const;

 private:
  struct Tree;
  using TreePtr = std::shared_ptr<const Tree>;
  struct Tree {
    int height;
    TreePtr left;
    NodeId id;
    RecordPtr record;
    TreePtr right;
  };

  NodeMap(TreePtr root, std::size_t size) : root_(std::move(root)), size_(size) {}

  static int height(const TreePtr& t) { return t ? t->height : 0; }
  static TreePtr node(TreePtr l, NodeId id, RecordPtr record, TreePtr r);
  static TreePtr rotateLeft(const TreePtr& t);
  static TreePtr rotateRight(const TreePtr& t);
  static TreePtr balance(TreePtr l, NodeId id, RecordPtr record, TreePtr r);
  static TreePtr insertInto(const TreePtr& t, NodeId id, const RecordPtr& record, bool& added);
  static TreePtr replaceIn(const TreePtr& t, NodeId id, const RecordPtr& record);
  static TreePtr removeFrom(const TreePtr& t, NodeId id, RecordPtr& removed);
  static TreePtr removeLargest(const TreePtr& t, NodeId& id, RecordPtr& record);
  static TreePtr join(const TreePtr& l, const TreePtr& r);
  static void shapeInto(const Tree* t, std::string& out);

  template <class F>
  static void visitInOrder(const Tree* t, F& visit) {
    // Recursion depth is the tree height, logarithmic in the node count.
    while (t) {
      visitInOrder(t->left.get(), visit);
      visit(t->id, *t->record);
      t = t->right.get();
    }
  }

  TreePtr root_;
  std::size_t size_ = 0;
};

}  // namespace korvane
