// A document's paragraphs in order: a vector with a gap where the last edit
// was. Paragraphs go in and out at the gap, so a run of edits at one place
// (Enter after Enter, Backspace joining paragraph after paragraph) moves no
// paragraph after it, however long the document; moving the gap elsewhere
// moves only the paragraphs between its old and new places.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/Par.h"

class TParList {
public:
    using value_type = std::unique_ptr<TPar>;

    template <bool Const>
    class Iter {
    public:
        using List = std::conditional_t<Const, const TParList, TParList>;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::unique_ptr<TPar>;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;

        Iter() = default;
        Iter(List* list, size_t at) : list_(list), at_(at) {}
        operator Iter<true>() const { return Iter<true>(list_, at_); }  // NOLINT
        reference operator*() const { return (*list_)[at_]; }
        pointer operator->() const { return &(*list_)[at_]; }
        reference operator[](difference_type n) const { return (*list_)[size_t(difference_type(at_) + n)]; }
        Iter& operator++() { ++at_; return *this; }
        Iter operator++(int) { Iter i = *this; ++at_; return i; }
        Iter& operator--() { --at_; return *this; }
        Iter operator--(int) { Iter i = *this; --at_; return i; }
        Iter& operator+=(difference_type n) { at_ = size_t(difference_type(at_) + n); return *this; }
        Iter& operator-=(difference_type n) { at_ = size_t(difference_type(at_) - n); return *this; }
        friend Iter operator+(Iter i, difference_type n) { return i += n; }
        friend Iter operator+(difference_type n, Iter i) { return i += n; }
        friend Iter operator-(Iter i, difference_type n) { return i -= n; }
        friend difference_type operator-(const Iter& a, const Iter& b) { return difference_type(a.at_) - difference_type(b.at_); }
        friend bool operator==(const Iter& a, const Iter& b) { return a.at_ == b.at_; }
        friend bool operator!=(const Iter& a, const Iter& b) { return a.at_ != b.at_; }
        friend bool operator<(const Iter& a, const Iter& b) { return a.at_ < b.at_; }
        friend bool operator>(const Iter& a, const Iter& b) { return a.at_ > b.at_; }
        friend bool operator<=(const Iter& a, const Iter& b) { return a.at_ <= b.at_; }
        friend bool operator>=(const Iter& a, const Iter& b) { return a.at_ >= b.at_; }
        size_t Index() const { return at_; }

    private:
        List* list_ = nullptr;
        size_t at_ = 0;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    size_t size() const { return cells_.size() - Gap(); }
    bool empty() const { return size() == 0; }
    value_type& operator[](size_t i) { return cells_[i < gapStart_ ? i : i + Gap()]; }
    const value_type& operator[](size_t i) const { return cells_[i < gapStart_ ? i : i + Gap()]; }
    value_type& front() { return (*this)[0]; }
    const value_type& front() const { return (*this)[0]; }
    value_type& back() { return (*this)[size() - 1]; }
    const value_type& back() const { return (*this)[size() - 1]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void clear() {
        cells_.clear();
        gapStart_ = gapEnd_ = 0;
    }
    void reserve(size_t n) {
        if (n > size()) OpenGap(size(), n - size());
    }
    void push_back(value_type par) { insert(end(), std::move(par)); }
    void pop_back() { erase(end() - 1); }

    iterator insert(const_iterator at, value_type par) {
        const size_t i = at.Index();
        OpenGap(i, 1);
        cells_[gapStart_++] = std::move(par);
        return iterator(this, i);
    }
    // Moves (or copies) the paragraphs of [first, last) in before `at`.
    template <class It>
    iterator insert(const_iterator at, It first, It last) {
        const size_t i = at.Index();
        const size_t n = size_t(std::distance(first, last));
        OpenGap(i, n);
        for (; first != last; ++first) cells_[gapStart_++] = *first;
        return iterator(this, i);
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const size_t i = first.Index(), n = size_t(last - first);
        MoveGap(i);
        for (size_t k = 0; k < n; ++k) cells_[gapEnd_ + k].reset();
        gapEnd_ += n;
        return iterator(this, i);
    }

private:
    size_t Gap() const { return gapEnd_ - gapStart_; }
    // The gap at logical place i; what stood between its old and new places
    // moves across it.
    void MoveGap(size_t i) {
        while (gapStart_ > i) cells_[--gapEnd_] = std::move(cells_[--gapStart_]);
        while (gapStart_ < i) cells_[gapStart_++] = std::move(cells_[gapEnd_++]);
    }
    // The gap at i, with room for n more.
    void OpenGap(size_t i, size_t n) {
        MoveGap(i);
        if (Gap() >= n) return;
        // Grown by half the list at least, so appends and runs of inserts
        // move each paragraph a bounded number of times.
        const size_t grow = std::max(n - Gap(), std::max<size_t>(16, cells_.size() / 2));
        const size_t tail = cells_.size() - gapEnd_;
        cells_.resize(cells_.size() + grow);
        for (size_t k = 0; k < tail; ++k) cells_[cells_.size() - 1 - k] = std::move(cells_[gapEnd_ + tail - 1 - k]);
        gapEnd_ += grow;
    }

    std::vector<value_type> cells_;
    size_t gapStart_ = 0, gapEnd_ = 0;  // the unused cells [gapStart_, gapEnd_)
};
