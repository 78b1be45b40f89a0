#pragma once
#include "engine/scan/tree/duplicate_tree.h"

#include <vector>

// Visits the groups of a tree in descending key order, as the recursive walk
// (greater subtree, the node, less subtree) would, but on a heap stack: a tree
// whose keys arrived sorted is a chain as deep as its number of groups.
//
// `enter()` is asked on entering every node, before anything else, exactly
// where the recursion made its tests: once it says no, that node and its
// subtrees are skipped, while the nodes the walk is already inside of (those
// whose greater subtree was being walked) are still visited on the way back,
// each followed by an attempt to enter its less subtree.
template <class Enter, class Visit>
void walkDescending(GroupNode& root, Enter&& enter, Visit&& visit) {
    std::vector<GroupNode*> inside; // nodes whose greater subtree is being walked
    GroupNode* node = &root;
    for (;;) {
        while (node != nullptr) {
            if (!enter()) {
                node = nullptr;
                break;
            }
            inside.push_back(node);
            node = node->greater;
        }
        if (inside.empty())
            return;
        GroupNode* current = inside.back();
        inside.pop_back();
        visit(*current);
        node = current->less;
    }
}
