#include "engine/scan/tree/duplicate_tree.h"
#include "engine/state/scan_stop.h"

#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A node takes two slots of the trees' pool side by side.
static_assert(sizeof(GroupNode) <= 2 * treePool::slotBytes, "a node is two slots");
static_assert(alignof(GroupNode) <= treePool::slotAlignment);

namespace {

struct FoldedLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return compareKeys(a, b) < 0; }
};

// A member's path, hashed and compared as the text its folder and name make
// together, without putting it together.
struct PathHash {
    const MemberTexts* texts;
    size_t operator()(const FileEntry* entry) const {
        uint64_t hash = 14695981039346656037ull;
        for (std::string_view part :
             {texts->folders.text(entry->folder), texts->names.text(entry->name)})
            for (char c : part)
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<size_t>(hash);
    }
};
struct PathEqual {
    const MemberTexts* texts;
    bool operator()(const FileEntry* a, const FileEntry* b) const {
        return a->samePath(*texts, *b);
    }
};

// Up to this many members the same-path test reads the chain; above it a
// group keeps a set of its paths (groups of thousands of empty files are
// common, and a chain walk per insert would make them quadratic).
constexpr int32_t linearPathLimit = 16;

// A new group hangs by plain descent from the root, so the tree's shape, and
// with it the list order, stays exact. Keys that arrive sorted make the tree a chain; once a
// descent is this deep the tree gets an ordered look-up that finds the place in log time instead.
constexpr int deepDescent = 64;

// The groups of a tree by the folded hash of their keys: open addressing
// over pairs of hash and node, so that a look-up reads one slot and the key
// only where the hashes agree, with no allocation per group. The walk
// computes the hash on its reading side and hands it in.
class GroupIndex {
public:
    GroupNode* find(std::string_view key, uint64_t hash) const {
        if (slots_.empty())
            return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t at = spread(hash) & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.node == nullptr)
                return nullptr;
            if (slot.hash == hash && compareKeys(slot.node->key, key) == 0)
                return slot.node;
        }
    }
    // Makes room for one more, so that add cannot fail. May throw
    // std::bad_alloc; the index is unchanged then.
    void reserveOne() {
        if ((used_ + 1) * 4 > slots_.size() * 3)
            grow();
    }
    // After reserveOne: a node whose key no other node of the index has.
    void add(GroupNode* node, uint64_t hash) {
        place(slots_, {hash, node});
        ++used_;
    }
    void prefetch(uint64_t hash) const {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[spread(hash) & (slots_.size() - 1)]);
    }
    // The node a look-up of `hash` will most likely compare its key with,
    // found among the first few slots without reading any key; none when
    // those hold no such hash.
    const GroupNode* likelyNode(uint64_t hash) const {
        if (slots_.empty())
            return nullptr;
        constexpr int slotsLooked = 4;
        const size_t mask = slots_.size() - 1;
        size_t at = spread(hash) & mask;
        for (int looked = 0; looked < slotsLooked; ++looked, at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.node == nullptr)
                return nullptr;
            if (slot.hash == hash)
                return slot.node;
        }
        return nullptr;
    }

private:
    struct Slot {
        uint64_t hash = 0;
        GroupNode* node = nullptr;
    };
    // The low bits of the folded hash are mixed once more before masking.
    static size_t spread(uint64_t hash) {
        hash ^= hash >> 29;
        hash *= 0xBF58476D1CE4E5B9ull;
        return static_cast<size_t>(hash ^ (hash >> 32));
    }
    static void place(std::vector<Slot>& slots, const Slot& slot) {
        const size_t mask = slots.size() - 1;
        size_t at = spread(slot.hash) & mask;
        while (slots[at].node != nullptr)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    void grow() {
        std::vector<Slot> bigger(slots_.empty() ? 1024 : slots_.size() * 2);
        for (const Slot& slot : slots_)
            if (slot.node != nullptr)
                place(bigger, slot);
        slots_.swap(bigger);
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
};

} // namespace

// The insert's look-up, beside the tree and never instead of it: the tree's
// shape stays exactly the one that plain descending builds. A key finds its
// group through the hash; a new key finds the node it hangs from by
// descending, or, in a tree that has degenerated, through the ordered map:
// plain descending hangs it below its in-order neighbour that was inserted
// later, which is the one whose side towards the new key is free.
struct TreeIndex {
    GroupIndex groups;                                          // by the nodes' keys
    std::map<std::string_view, GroupNode*, FoldedLess> ordered; // only once the tree is deep
    bool deep = false;
    std::unordered_map<const GroupNode*, std::unordered_set<const FileEntry*, PathHash, PathEqual>>
        paths;
};

GroupNode::~GroupNode() {
    clear();
}

void GroupNode::clear() {
    // Flatten the subtrees by rotations and delete as we go: no recursion and
    // no stack however deep the tree is.
    GroupNode* node = less;
    GroupNode* rest = greater;
    less = greater = nullptr;
    for (GroupNode* subtree : {node, rest}) {
        GroupNode* current = subtree;
        while (current != nullptr) {
            if (current->less != nullptr) {
                GroupNode* left = current->less;
                current->less = left->greater;
                left->greater = current;
                current = left;
            } else {
                GroupNode* next = current->greater;
                current->greater = nullptr;
                delete current;
                current = next;
            }
        }
    }
    key = {};
    FileEntry::clear(entries);
    entries = FileEntry();
    count = 0;
    last = nullptr;
}

GroupTree::~GroupTree() {
    clear();
}

void GroupTree::clear() {
    dropTreeIndex(*this);
    GroupNode::clear();
    keys.clear();
}

void GroupTree::swapContents(GroupTree& other) {
    std::swap(key, other.key);
    std::swap(less, other.less);
    std::swap(greater, other.greater);
    std::swap(count, other.count);
    std::swap(index, other.index);
    std::swap(entries, other.entries);
    keys.swap(other.keys);
    // A one-member group's last member is its embedded first one.
    FileEntry* mine = other.last == &other.entries ? &entries : other.last;
    FileEntry* theirs = last == &entries ? &other.entries : last;
    last = mine;
    other.last = theirs;
}

void dropTreeIndex(GroupTree& root) {
    delete root.index;
    root.index = nullptr;
}

namespace {

bool holdsPath(const MemberTexts& texts, TreeIndex& index, GroupNode& group,
               const FileEntry& member) {
    if (group.count <= linearPathLimit) {
        for (const FileEntry* entry = &group.entries; entry != nullptr; entry = entry->next)
            if (entry->samePath(texts, member))
                return true;
        return false;
    }
    auto& paths =
        index.paths.try_emplace(&group, 0, PathHash{&texts}, PathEqual{&texts}).first->second;
    if (paths.empty())
        for (const FileEntry* entry = &group.entries; entry != nullptr; entry = entry->next)
            paths.insert(entry);
    return paths.count(&member) != 0;
}

void fillEmpty(GroupNode& node, TextArena& keys, std::string_view key, const FileEntry& member) {
    node.key = keys.text(keys.keep(key));
    node.entries = member;
    node.entries.next = nullptr;
    node.less = node.greater = nullptr;
    node.last = &node.entries;
    node.count = 1;
}

} // namespace

namespace {

// The insert's look-up of a tree, made on the first insert into a tree that
// was filled before it existed (or after it was dropped).
TreeIndex& indexOf(GroupTree& root) {
    if (root.index != nullptr)
        return *root.index;
    auto* index = new TreeIndex;
    root.index = index;
    std::vector<GroupNode*> stack{&root};
    while (!stack.empty()) {
        GroupNode* node = stack.back();
        stack.pop_back();
        if (!node->empty()) {
            index->groups.reserveOne();
            index->groups.add(node, foldedKeyHash(node->key));
        }
        if (node->less)
            stack.push_back(node->less);
        if (node->greater)
            stack.push_back(node->greater);
    }
    return *index;
}

// A member for a group that has the key already.
GroupNode* addMember(TreeIndex& index, GroupNode& group, const FileEntry& member) {
    auto* entry = new FileEntry(member);
    entry->next = nullptr;
    FileEntry* tail = group.last != nullptr ? group.last : &group.entries;
    while (tail->next != nullptr)
        tail = tail->next;
    tail->next = entry;
    group.last = entry;
    group.count += 1;
    if (group.count > linearPathLimit) {
        auto set = index.paths.find(&group);
        if (set != index.paths.end())
            set->second.insert(entry);
    }
    return &group;
}

// Where a new group's node hangs: the parent and which side of it.
struct NewNodePlace {
    GroupNode* parent = nullptr;
    bool asGreater = false;
};

NewNodePlace placeByDescent(GroupNode& root, std::string_view key, int& depth) {
    NewNodePlace place;
    place.parent = &root;
    for (;;) {
        place.asGreater = compareKeys(key, place.parent->key) > 0;
        GroupNode* child = place.asGreater ? place.parent->greater : place.parent->less;
        if (child == nullptr)
            return place;
        place.parent = child;
        ++depth;
    }
}

NewNodePlace placeOfNewGroup(TreeIndex& index, GroupNode& root, std::string_view key) {
    if (index.deep) {
        auto at = index.ordered.lower_bound(key);
        if (at != index.ordered.begin()) {
            GroupNode* predecessor = std::prev(at)->second;
            if (predecessor->greater == nullptr)
                return {predecessor, true};
        }
        if (at != index.ordered.end() && at->second->less == nullptr)
            return {at->second, false}; // the successor, whose less side is free
    }
    int depth = 0;
    const NewNodePlace place = placeByDescent(root, key, depth);
    if (depth > deepDescent && !index.deep) {
        // The groups linked so far, from the tree itself: the look-up may
        // already hold groups made since, which a linker has yet to link.
        std::vector<GroupNode*> stack{&root};
        while (!stack.empty()) {
            GroupNode* node = stack.back();
            stack.pop_back();
            index.ordered.emplace(node->key, node);
            for (GroupNode* child : {node->less, node->greater})
                if (child != nullptr)
                    stack.push_back(child);
        }
        index.deep = true;
    }
    return place;
}

GroupNode* addGroup(TreeIndex& index, GroupTree& root, std::string_view key, uint64_t keyHash,
                    const FileEntry& member) {
    index.groups.reserveOne();
    if (root.linker != nullptr)
        root.linker->reserveOne();
    auto node = std::make_unique<GroupNode>();
    fillEmpty(*node, root.keys, key, member);
    GroupNode* made = node.release();
    index.groups.add(made, keyHash);
    if (root.linker != nullptr)
        root.linker->post(made);
    else
        linkNewGroup(root, *made);
    return made;
}

} // namespace

void linkNewGroup(GroupTree& root, GroupNode& node) {
    TreeIndex& index = *root.index; // the group was made through it
    NewNodePlace place;
    try {
        place = placeOfNewGroup(index, root, node.key);
        if (index.deep)
            index.ordered.emplace(node.key, &node);
    } catch (const std::bad_alloc&) {
        // Without the ordered look-up, plain descending finds the same place
        // and needs no memory; the look-up is made again when it is next needed.
        index.ordered.clear();
        index.deep = false;
        int depth = 0;
        place = placeByDescent(root, node.key, depth);
        reportMemoryFailure();
    }
    (place.asGreater ? place.parent->greater : place.parent->less) = &node;
}

Placed placeMember(GroupTree& root, const MemberTexts& texts, std::string_view key,
                   uint64_t keyHash, const FileEntry& member, bool pathIsNew) {
    if (root.empty()) {
        dropTreeIndex(root);
        fillEmpty(root, root.keys, key, member);
        return {&root, false};
    }
    TreeIndex& index = indexOf(root);
    GroupNode* found = index.groups.find(key, keyHash);
    if (found == nullptr)
        return {addGroup(index, root, key, keyHash, member), false};
    if (!pathIsNew && holdsPath(texts, index, *found, member))
        return {};
    return {addMember(index, *found, member), true};
}

void prefetchGroupOf(const GroupTree& root, uint64_t keyHash, GroupPrefetch step) {
    if (root.index == nullptr)
        return;
    const GroupIndex& groups = root.index->groups;
    switch (step) {
    case GroupPrefetch::slot:
        groups.prefetch(keyHash);
        break;
    case GroupPrefetch::node:
        if (const GroupNode* node = groups.likelyNode(keyHash))
            __builtin_prefetch(node);
        break;
    case GroupPrefetch::keyAndLastMember:
        if (const GroupNode* node = groups.likelyNode(keyHash)) {
            __builtin_prefetch(node->key.data());
            if (node->last != nullptr)
                __builtin_prefetch(node->last);
        }
        break;
    }
}

bool membersOnSeveralDrives(const MemberTexts& texts, const GroupNode& node) {
    const char first = node.entries.pathStart(texts);
    for (const FileEntry* entry = node.entries.next; entry != nullptr; entry = entry->next) {
        const char start = entry->pathStart(texts);
        if (start != '\0' && start != first)
            return true;
    }
    return false;
}
