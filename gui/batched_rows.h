// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

#include <algorithm>
#include <utility>

// Rows kept in the batches they arrived in, as a model of a long report
// keeps them: appending a batch copies nothing already there, and a row is
// found by bisecting the batches' first rows. Batch has a list `entries`.
template <typename Batch> class BatchedRows {
public:
    using Entry = typename decltype(Batch::entries)::value_type;

    int count() const { return int(starts.back()); }

    // The batch a row is in, and its entry there.
    std::pair<const Batch *, const Entry *> find(int row) const
    {
        const qsizetype block =
            std::upper_bound(starts.begin(), starts.end(), row) - starts.begin() - 1;
        const Batch &batch = blocks.at(block);
        return {&batch, &batch.entries.at(row - starts.at(block))};
    }

    void append(const Batch &batch)
    {
        blocks.append(batch);
        starts.append(starts.back() + batch.entries.size());
    }

    bool empty() const { return blocks.isEmpty(); }

    void clear()
    {
        blocks.clear();
        starts = {0};
    }

private:
    QList<Batch> blocks;
    // The first row of each block, and the row after the last.
    QList<qsizetype> starts{0};
};
