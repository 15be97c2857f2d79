/*
 * A string list that keeps its entries in insertion order or sorted, each entry owning its text
 * and an optional object freed by that object's own deleter. Entries live behind unique_ptr in a
 * vector, so the string_view keys of the hash index stay valid as the vector grows or shifts. The
 * index hashes and compares with ASCII letters folded when the list is case-insensitive, and
 * answers with the first entry of each key. A second, exact index is built only when
 * FindExactObject first needs it, and AddEntry keeps it current until Clear drops it. A sorted
 * list refuses a key it already holds.
 */
#include "format/string_list.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace morix {

namespace {

// Only ASCII A to Z fold; every other byte, including those above 127, stays as it is.
unsigned char FoldByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool IsLowerLetter(unsigned char c) { return c >= 'a' && c <= 'z'; }

void NoDelete(void*) {}

}  // namespace

std::size_t TStringList::KeyHash::operator()(std::string_view key) const {
  // FNV-1a over the bytes as the list compares them.
  std::uint64_t hash = 14695981039346656037ull;
  for (char ch : key) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Folding here as KeyEqual does puts keys the list calls equal into the same bucket.
    hash ^= fold ? FoldByte(c) : c;
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash);
}

bool TStringList::KeyEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  if (!fold) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldByte(static_cast<unsigned char>(a[i])) != FoldByte(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

TStringList::TStringList(TListOrder order, TListCase caseRule)
    : order_(order),
      case_(caseRule),
      index_(0, KeyHash{caseRule == TListCase::Insensitive}, KeyEqual{caseRule == TListCase::Insensitive}) {}

TStringList::~TStringList() = default;

TStringList::OwnedObject TStringList::NoObject() { return OwnedObject(nullptr, &NoDelete); }

// Orders by folded bytes, then by length. A case-sensitive list breaks a tie by the first case
// difference, lower-case first: "ab" comes before "Ab", while an insensitive list calls them
// equal.
int TStringList::Compare(std::string_view a, std::string_view b) const {
  const std::size_t common = std::min(a.size(), b.size());
  // First difference in letter case, used only when the folded texts tie.
  int caseTie = 0;
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i]);
    const unsigned char fa = FoldByte(ca);
    const unsigned char fb = FoldByte(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
    if (caseTie == 0 && ca != cb) caseTie = IsLowerLetter(ca) ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return case_ == TListCase::Sensitive ? caseTie : 0;
}

const std::string& TStringList::Strings(std::size_t index) const {
  if (index >= entries_.size()) throw std::out_of_range("string list index out of range");
  return entries_[index]->text;
}

std::size_t TStringList::Add(std::string text) { return AddEntry(std::move(text), NoObject()).first; }

// A sorted list that already holds the key returns the existing entry's position and false, and
// the object passed in is not stored.
std::pair<std::size_t, bool> TStringList::AddEntry(std::string text, OwnedObject object) {
  std::size_t position = entries_.size();
  if (order_ == TListOrder::Sorted) {
    if (index_.find(text) != index_.end()) return {SortedPosition(text), false};
    position = SortedPosition(text);
  }

  auto entry = std::make_unique<Entry>(Entry{std::move(text), std::move(object), position});
  const Entry* raw = entry.get();
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
  // The first entry of a key stays the one the index answers; appends never
  // come before it and a sorted list has one entry per key.
  index_.try_emplace(std::string_view(raw->text), raw);
  if (exactIndex_) exactIndex_->try_emplace(std::string_view(raw->text), raw);
  return {position, true};
}

// lower_bound by Compare gives the first entry not ordered before text, which is where an equal
// entry sits if one exists.
std::size_t TStringList::SortedPosition(std::string_view text) const {
  auto it =
      std::lower_bound(entries_.begin(), entries_.end(), text,
                       [this](const std::unique_ptr<Entry>& e, std::string_view t) { return Compare(e->text, t) < 0; });
  return static_cast<std::size_t>(it - entries_.begin());
}

const TStringList::Entry* TStringList::FindEntry(std::string_view text) const {
  auto it = index_.find(text);
  return it == index_.end() ? nullptr : it->second;
}

std::ptrdiff_t TStringList::IndexOf(std::string_view text) const {
  const Entry* entry = FindEntry(text);
  if (entry == nullptr) return -1;
  // The position kept in a sorted entry goes stale once an earlier insert shifts it, so a sorted
  // list searches afresh; an appended entry's position stays true because this list only adds at
  // the end.
  if (order_ == TListOrder::Sorted) return static_cast<std::ptrdiff_t>(SortedPosition(text));
  return static_cast<std::ptrdiff_t>(entry->position);
}

bool TStringList::Contains(std::string_view text) const { return FindEntry(text) != nullptr; }

void TStringList::Clear() {
  index_.clear();
  exactIndex_.reset();
  entries_.clear();
}

void* TStringList::ObjectAt(std::size_t index) const {
  if (index >= entries_.size()) throw std::out_of_range("string list index out of range");
  return entries_[index]->object.get();
}

void* TStringList::FindObject(std::string_view text) const {
  const Entry* entry = FindEntry(text);
  return entry == nullptr ? nullptr : entry->object.get();
}

void* TStringList::FindExactObject(std::string_view text) const {
  // A case-sensitive index already compares exactly, so it answers directly.
  if (case_ == TListCase::Sensitive) return FindObject(text);
  if (!exactIndex_) {
    exactIndex_ = std::make_unique<std::unordered_map<std::string_view, const Entry*>>();
    // An insertion-order list holds its entries in that order, so the first
    // entry of each text is the one kept.
    for (const auto& entry : entries_) exactIndex_->try_emplace(std::string_view(entry->text), entry.get());
  }
  auto it = exactIndex_->find(text);
  return it == exactIndex_->end() ? nullptr : it->second->object.get();
}

}  // namespace morix
