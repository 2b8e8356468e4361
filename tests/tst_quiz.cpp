// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/quiz.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestQuiz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void starts_at_first_question();
    void current_question_data();
    void current_question();
    void check_answer_data();
    void check_answer();
    void right_answer_counts_every_time();
    void default_questions_texts();
    void default_questions_are_new_each_call();
};

static QList<Question> three_questions()
{
    return {Question("A", {"a0", "a1", "a2", "a3"}, 0), Question("B", {"b0", "b1", "b2", "b3"}, 2),
            Question("C", {"c0", "c1", "c2", "c3"}, 3)};
}

void TestQuiz::starts_at_first_question()
{
    Quiz quiz(three_questions());
    QCOMPARE(quiz.current, 0);
    QCOMPARE(quiz.score, 0);
    QCOMPARE(quiz.questions.size(), 3);
    QVERIFY(quiz.current_question());
    QCOMPARE(quiz.current_question(), &quiz.questions.at(0));
}

void TestQuiz::current_question_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("expected"); // empty: no question

    QTest::newRow("first") << 0 << "A";
    QTest::newRow("last") << 2 << "C";
    QTest::newRow("one past the end") << 3 << "";
    QTest::newRow("far past the end") << 1000 << "";
    QTest::newRow("minus one") << -1 << "";
    QTest::newRow("very negative") << std::numeric_limits<int>::min() << "";
}

void TestQuiz::current_question()
{
    QFETCH(int, current);
    QFETCH(QString, expected);
    Quiz quiz(three_questions());
    quiz.current = current;
    const Question *question = quiz.current_question();
    if (expected.isEmpty())
        QVERIFY(!question);
    else
        QCOMPARE(question ? question->text : QString(), expected);
}

void TestQuiz::check_answer_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("right");

    QTest::newRow("right") << 1 << 2 << true;
    QTest::newRow("right on the last") << 2 << 3 << true;
    QTest::newRow("wrong") << 1 << 0 << false;
    QTest::newRow("nothing selected") << 1 << -1 << false;
    QTest::newRow("above the options") << 1 << 4 << false;
    QTest::newRow("past the end") << 3 << 3 << false;
    QTest::newRow("past the end, any index") << 3 << 0 << false;
    QTest::newRow("negative position") << -1 << 0 << false;
}

void TestQuiz::check_answer()
{
    QFETCH(int, current);
    QFETCH(int, selected);
    QFETCH(bool, right);
    Quiz quiz(three_questions());
    quiz.current = current;
    quiz.score = 1;
    QCOMPARE(quiz.check_answer(selected), right);
    QCOMPARE(quiz.score, right ? 2 : 1);
    QCOMPARE(quiz.current, current);
}

void TestQuiz::right_answer_counts_every_time()
{
    // The quiz keeps no record of answered questions; the window prevents a second check.
    Quiz quiz(three_questions());
    QVERIFY(quiz.check_answer(0));
    QVERIFY(quiz.check_answer(0));
    QCOMPARE(quiz.score, 2);
    QCOMPARE(quiz.current, 0);
}

void TestQuiz::default_questions_texts()
{
    const QList<Question> questions = default_questions();
    QCOMPARE(questions.size(), 3);

    QCOMPARE(questions[0].text, QString("What is 2 + 2?"));
    QCOMPARE(questions[0].options, (std::array<QString, 4>{"1", "2", "3", "4"}));
    QCOMPARE(questions[0].correct_index, 3);

    QCOMPARE(questions[1].text, u"Python is\u2026"_s);
    QCOMPARE(questions[1].text.size(), 10);
    QCOMPARE(questions[1].options,
             (std::array<QString, 4>{"A snake", "A programming language", "A dance", "A car"}));
    QCOMPARE(questions[1].correct_index, 1);

    QCOMPARE(questions[2].text, QString("Which is a loop keyword in Python?"));
    QCOMPARE(questions[2].options, (std::array<QString, 4>{"if", "for", "print", "def"}));
    QCOMPARE(questions[2].correct_index, 1);
}

void TestQuiz::default_questions_are_new_each_call()
{
    QList<Question> first = default_questions();
    const QList<Question> second = default_questions();
    QVERIFY(&first[0] != &second[0]);
    first[0].text = "changed";
    first[1].options[0] = "changed";
    first[2].correct_index = 0;
    QCOMPARE(second[0].text, QString("What is 2 + 2?"));
    QCOMPARE(second[1].options[0], QString("A snake"));
    QCOMPARE(second[2].correct_index, 1);
    QCOMPARE(default_questions()[0].text, QString("What is 2 + 2?"));
}

QTEST_GUILESS_MAIN(TestQuiz)
#include "tst_quiz.moc"
