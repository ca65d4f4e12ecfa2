#pragma once

#include <cstdint>
#include <vector>

namespace korvane {

// The per-portal and per-list arithmetic of the objectives, shared by the
// scores on a graph and the search's working copy so both give the same bits.

// "AP Ratio" of a portal with `degree` link ends and `fields` fields at it.
float apRatioTerm(float gain, std::int64_t degree, std::int64_t fields);
// "Link Defense" of one portal, before the sum is negated.
float linkDefenseTerm(std::int64_t degree);
// "Same # Links" of the portal degrees in ascending identifier order.
float sameLinksScore(const std::vector<std::int64_t>& degrees);

}  // namespace korvane
