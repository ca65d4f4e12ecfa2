#pragma once

#include <cstdint>
#include <vector>

#include "engine/generator.h"
#include "engine/objectives.h"
#include "engine/portal_graph.h"
#include "engine/vec.h"

namespace korvane {

// Three distinct node identifiers in the order they were drawn (not sorted).
using Triple = std::vector<NodeId>;
// Triples, the most recently added first.
using FieldList = std::vector<Triple>;

// What one field-building step carries from draw to draw.
struct FieldSearchState {
  Generator gen;
  PortalGraph graph;
  FieldList fields;
};

// For each list in order, links every pair y < z of it not yet stored as y->z.
PortalGraph connectNodes(const PortalGraph& g, const std::vector<std::vector<NodeId>>& lists);
// The portals of g with only the links that connectNodes gives for the lists.
PortalGraph rebuildLinks(const PortalGraph& g, const std::vector<std::vector<NodeId>>& lists);

// Draws identifiers into acc, newest first, until it holds three distinct ones.
Triple pickThreeNodes(const PortalGraph& g, Generator gen, Triple acc = {});
// Adds one drawn triple to the field list, dropping random fields while its
// sides cross g's links; the graph is rebuilt from the returned list.
FieldSearchState randomFieldStep(const FieldSearchState& state);
// g with only the sides of the fields that hold portal 1.
PortalGraph keepCoveringFields(const PortalGraph& g);
// One climb iteration: prune, propose a field step, keep the better graph.
FieldSearchState climbFieldStep(Objective objective, float gain, const FieldSearchState& state);
// The field-building hill climb; g needs at least three portals unless iterations is 0.
PortalGraph optimizeFields(Objective objective, Generator gen, const PortalGraph& g, float gain,
                           std::int64_t iterations, const FieldList& fields);

// Whether portal v lies inside the triangle of t, by its angle sum; false
// when t does not hold three corners.
bool insideField(const PortalGraph& g, NodeId v, const Triple& t);
bool portalUnderField(const PortalGraph& g, NodeId v);
std::int64_t fieldLayers(const PortalGraph& g, NodeId v);
// Rewards fields layered over portal 1; the gain is not used.
float scoreCoverPortalOne(float gain, const PortalGraph& g);

Vec portalPos(const PortalGraph& g, NodeId v);

// Ten fixed portals to try the field search on, and their graph without links.
const std::vector<Portal>& samplePortals();
const PortalGraph& sampleGraph();

}  // namespace korvane
