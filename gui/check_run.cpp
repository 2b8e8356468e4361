// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/check_run.h"

#include "core/question_check.h"
#include "core/question_file.h"
#include "core/question_parser.h"

#include <QElapsedTimer>

#include <new>

namespace {

// Thrown from inside the checker and the parser to end a run that is no
// longer wanted: both hold their resources as objects, so nothing leaks.
class Superseded {};

// Gathers rows and hands them over when there are enough or they have waited
// long enough.
template <typename Batch, typename Send> class Batcher {
public:
    explicit Batcher(Send send) : send(std::move(send)) { clock.start(); }

    Batch batch;

    void maybe_send()
    {
        if (batch.size() >= CheckRun::batch_rows || clock.elapsed() >= CheckRun::batch_ms)
            flush();
    }
    void flush()
    {
        if (batch.size() > 0)
            send(std::exchange(batch, Batch()));
        clock.restart();
    }

private:
    Send send;
    QElapsedTimer clock;
};

template <typename Batch, typename Send> Batcher<Batch, Send> make_batcher(Send send)
{
    return Batcher<Batch, Send>(std::move(send));
}

class QuestionCollector : public LineObserver {
public:
    explicit QuestionCollector(const std::function<void(const LineReport &)> &accepted)
        : accepted(accepted)
    {
    }
    void take(const LineReport &report) override
    {
        if (report.outcome == LineReport::Outcome::Accepted)
            accepted(report);
    }
    const std::function<void(const LineReport &)> &accepted;
};

} // namespace

void CheckRun::check(int run, const QByteArray &path, bool velnor_file)
{
    const auto still_wanted = [&] {
        if (wanted.load(std::memory_order_relaxed) != run)
            throw Superseded();
    };
    try {
        still_wanted();
        // Reading a long file without a problem in it, or only for its
        // encoding, says nothing for a while.
        const ReadingCheckpoint checkpoint(still_wanted);
        auto problem_batcher = make_batcher<ProblemModel::Batch>(
            [&](const ProblemModel::Batch &batch) { Q_EMIT problems(run, batch); });
        const QString name = display_path(path);
        const CheckSink sink = [&](const CheckMessage &message) {
            still_wanted();
            problem_batcher.batch.add(message, name);
            problem_batcher.maybe_send();
        };
        const CheckReport report =
            velnor_file ? check_default_question_file(sink) : check_question_file(name, path, sink);
        problem_batcher.flush();
        Q_EMIT verdict(run, report.summary, report.questions);

        if (report.questions > 0) {
            auto question_batcher = make_batcher<QuestionModel::Batch>(
                [&](const QuestionModel::Batch &batch) { Q_EMIT questions(run, batch); });
            const std::function<void(const LineReport &)> accepted = [&](const LineReport &r) {
                question_batcher.batch.add(r);
                if (question_batcher.batch.size() % 256 == 0)
                    still_wanted();
                question_batcher.maybe_send();
            };
            QuestionCollector collector(accepted);
            QuestionParser parser(&collector, QuestionParser::Keep::CountOnly);
            read_question_file(path, parser);
            parser.finish();
            question_batcher.flush();
        }
        Q_EMIT finished(run);
    } catch (const Superseded &) {
    } catch (const std::bad_alloc &) {
        Q_EMIT verdict(run, QStringLiteral("The check ran out of memory."), 0);
        Q_EMIT finished(run);
    }
}
