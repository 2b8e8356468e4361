// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main_window.h"

#include "core/question_file.h"
#include "gui/announcer.h"
#include "gui/top_down_layout.h"
#include "gui/wrapped_text.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr int question_line_width = 660;
constexpr int button_width_in_zeros = 14;

// Plain text, because a QLabel left to guess would render a text that looks like markup instead of
// showing its characters.
QLabel *plain_label(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// An option text must never turn into a keyboard mnemonic: the program binds
// no keys of its own.
QString without_mnemonic(QString text)
{
    // "R&D" becomes "R&&D", which the radio button draws as "R&D". The change is made on a copy,
    // so options_text() still reads out the single "&".
    return text.replace(u'&', QStringLiteral("&&"));
}

// Qt reports a plain top-level widget as a "client" area; assistive tools
// should see Velnor as the application window it is.
QAccessibleInterface *accessible_for(const QString &class_name, QObject *object)
{
    // The match is on the class name as a string, so renaming the class would drop this role
    // without a compile error.
    if (class_name == QLatin1String("Velnor") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    // Null leaves every other object to Qt's own choice of interface.
    return nullptr;
}

} // namespace

// The questions are loaded before any widget exists, since load_question() at the end of the
// constructor already shows the first one.
Velnor::Velnor() : quiz(load_questions_from_file())
{
    // installFactory() returns nothing, so the comma supplies a value for the static to hold.
    // Being static, it installs the factory once however many windows are made.
    static const bool factory_installed = (QAccessible::installFactory(accessible_for), true);
    Q_UNUSED(factory_installed);
    setWindowTitle(QStringLiteral("Velnor"));
    resize(720, 420);

    auto *window_layout = new TopDownLayout(this);
    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("main"));
    auto *main_layout = new TopDownLayout(main);

    auto *header = new QWidget(main);
    header->setObjectName(QStringLiteral("header"));
    auto *header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(0, 0, 0, 0);
    auto *title = plain_label(header);
    title->setText(QStringLiteral("Velnor"));
    title->setFont(QFont(QStringLiteral("Arial"), 14, QFont::Bold));
    header_layout->addWidget(title, 0, Qt::AlignLeft);
    main_layout->add_row(header, {0, 0, 0, 8});

    auto *q_frame = new QGroupBox(QStringLiteral("Question"), main);
    q_frame->setObjectName(QStringLiteral("q_frame"));
    auto *q_layout = new TopDownLayout(q_frame);
    q_layout->setContentsMargins(8, 8, 8, 8);
    lbl_question = new WrappedText(question_line_width, q_frame);
    lbl_question->setFont(QFont(QStringLiteral("Arial"), 12));
    q_layout->add_row(lbl_question);
    main_layout->add_row(q_frame, {0, 0, 0, 10});

    auto *options_frame = new QGroupBox(QStringLiteral("Options"), main);
    options_frame->setObjectName(QStringLiteral("options_frame"));
    auto *options_layout = new TopDownLayout(options_frame);
    options_layout->setContentsMargins(8, 8, 8, 8);
    var_choice = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(options_frame);
        // Long option texts are cut at the right rather than widening anything.
        option->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The id is the option's index, 0 to 3, which on_check() hands to check_answer(). Without
        // an explicit id Qt would give out negative ones, and on_check() would take every choice
        // for none.
        var_choice->addButton(option, i);
        options_layout->add_row(option, {4, 2, 4, 2});
        rb_options[i] = option;
    }
    main_layout->add_row(options_frame);

    auto *bar = new QWidget(main);
    bar->setObjectName(QStringLiteral("bar"));
    auto *bar_layout = new QGridLayout(bar);
    bar_layout->setContentsMargins(4, 0, 4, 0);
    bar_layout->setHorizontalSpacing(8);
    btn_check = new QPushButton(QStringLiteral("Check Answer"), bar);
    btn_next = new QPushButton(QStringLiteral("Next Question"), bar);
    btn_reset = new QPushButton(QStringLiteral("Restart Quiz"), bar);
    btn_next->setEnabled(false);
    const std::array<QPushButton *, 3> buttons{btn_check, btn_next, btn_reset};
    for (int column = 0; column < 3; ++column) {
        QPushButton *button = buttons[column];
        // Equal widths whatever the texts: each column's natural width is that
        // of 14 zeros, and the columns share spare width equally.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        QStyleOptionButton option;
        option.initFrom(button);
        // With a "0" 8 pixels wide the content is 14 * 8 = 112 pixels; the style then adds its
        // frame and padding to that.
        const QSize content(button->fontMetrics().horizontalAdvance(u'0') * button_width_in_zeros,
                            button->fontMetrics().height());
        const QSize natural =
            button->style()->sizeFromContents(QStyle::CT_PushButton, &option, content, button);
        // The Ignored policy keeps the button's own size hint out of the layout, so without this
        // minimum a column could shrink to nothing.
        bar_layout->setColumnMinimumWidth(column, natural.width());
        bar_layout->setColumnStretch(column, 1);
        bar_layout->addWidget(button, 0, column);
    }
    main_layout->add_row(bar, {0, 10, 0, 10});

    auto *info_frame = new QWidget(main);
    info_frame->setObjectName(QStringLiteral("info_frame"));
    auto *info_layout = new QGridLayout(info_frame);
    info_layout->setContentsMargins(0, 0, 0, 0);
    info_layout->setSpacing(0);
    lbl_feedback = plain_label(info_frame);
    lbl_score = plain_label(info_frame);
    lbl_score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    info_layout->addWidget(lbl_feedback, 0, 0, Qt::AlignLeft);
    info_layout->addWidget(lbl_score, 0, 1, Qt::AlignRight);
    info_layout->setColumnStretch(0, 3);
    info_layout->setColumnStretch(1, 1);
    main_layout->add_row(info_frame, {0, 4, 0, 0});

    window_layout->add_row(main, {16, 16, 16, 16});
    window_layout->set_stretch_row(0);

    status = plain_label(this);
    window_layout->add_row(status, {10, 0, 10, 6});

    connect(btn_check, &QPushButton::clicked, this, &Velnor::on_check);
    connect(btn_next, &QPushButton::clicked, this, &Velnor::on_next);
    connect(btn_reset, &QPushButton::clicked, this, &Velnor::on_reset);

    // This has to come last: it writes to the labels, options, buttons and status line made above.
    load_question();
}

void Velnor::load_question()
{
    // No current question means the quiz is over, and the end page is shown instead of a question.
    const Question *question = quiz.current_question();
    if (!question) {
        finish_quiz();
        return;
    }
    lbl_question->setText(question->text);
    for (int i = 0; i < 4; ++i) {
        rb_options[i]->setText(without_mnemonic(question->options[i]));
        // on_check() disabled the options of the question before, and finish_quiz() does the same
        // at the end.
        rb_options[i]->setEnabled(true);
    }
    // Otherwise the last answer would stay checked, and Check Answer would take it as the answer
    // to the new question.
    clear_choice();
    lbl_feedback->clear();
    lbl_score->setText(score_text("Score"));
    status->setText(progress_text());
    // Not as the options' label: a screen reader may keep a label's old text
    // and read the last question over the new options.
    announcer.say(rb_options[0], {lbl_question->text(), status->text(), lbl_score->text()});
    // With the options: besides being what a player asking again wants, a
    // recap the same as the message would go unread, since Orca leaves out a
    // text that repeats the focused control's description.
    announcer.recap({lbl_question->text(), options_text(), status->text(), lbl_score->text()});
    btn_check->setEnabled(true);
    // Disabled only after the announcer has been given the first option: the player has usually
    // just pressed this button, and Qt passes the focus of a disabled widget on to the next one
    // that can take it.
    btn_next->setEnabled(false);
}

// Leaves Restart Quiz as the only button enabled. on_reset() then goes through load_question(),
// which puts back everything changed here.
void Velnor::finish_quiz()
{
    lbl_question->setText(QStringLiteral("Quiz finished."));
    for (QRadioButton *option : rb_options) {
        option->setEnabled(false);
        option->setText(QString());
    }
    status->setText(QStringLiteral("Quiz completed."));
    lbl_feedback->setText(QStringLiteral("Well done! You reached the end."));
    lbl_score->setText(score_text("Final Score"));
    announcer.say(btn_reset, {lbl_question->text(), lbl_feedback->text(), lbl_score->text()});
    announcer.recap({status->text(), lbl_score->text()});
    // After the announcement, for the same reason as in load_question(): the focus should not be
    // on a button while it is disabled.
    btn_check->setEnabled(false);
    btn_next->setEnabled(false);
}

void Velnor::on_check()
{
    // checkedId() is -1 when no option is checked.
    const int choice = var_choice->checkedId();
    if (choice < 0) {
        lbl_feedback->setText(QStringLiteral("Please select an option."));
        status->setText(QStringLiteral("No option selected."));
        announcer.say(rb_options[0], {lbl_feedback->text()});
        // Nothing has been scored or disabled yet, so the player can pick an option and press
        // Check Answer again.
        return;
    }
    // Runs once per showing of a question, since btn_check is disabled below until load_question()
    // enables it again.
    const bool right = quiz.check_answer(choice);
    lbl_feedback->setText(right ? QStringLiteral(u"\u2705 Correct!")
                                : QStringLiteral(u"\u274C Wrong."));
    status->setText(right ? QStringLiteral("Correct answer.") : QStringLiteral("Wrong answer."));
    // Built after check_answer(), so that it shows the score with this answer taken into account.
    lbl_score->setText(score_text("Score"));
    for (QRadioButton *option : rb_options)
        option->setEnabled(false);
    // The focus goes to "Next Question" and not on to "Restart Quiz", where the
    // next Space would lose the score.
    btn_next->setEnabled(true);
    announcer.say(btn_next, {lbl_feedback->text(), lbl_score->text()});
    // progress_text() and not the status label, which by now holds the verdict instead of the
    // question's number.
    announcer.recap({lbl_question->text(), options_text(), progress_text(), lbl_feedback->text(),
                     lbl_score->text()});
    btn_check->setEnabled(false);
}

void Velnor::on_next()
{
    // No bound is tested here. Next Question is enabled only once a question has been checked, so
    // with 5 questions the index goes from 4 to 5 at most.
    ++quiz.current;
    load_question();
}

void Velnor::on_reset()
{
    // Both are set before load_question(), which builds the score and progress texts from them.
    // The questions are not read from the file again.
    quiz.current = 0;
    quiz.score = 0;
    load_question();
}

QString Velnor::score_text(const char *label) const
{
    // The total is all the questions, not those answered so far: 2 right out of 5 gives "Score: 2
    // / 5" even after the third.
    return QStringLiteral("%1: %2 / %3")
        .arg(QLatin1StringView(label))
        .arg(quiz.score)
        .arg(quiz.questions.size());
}

QString Velnor::options_text() const
{
    // Not tested for null: load_question() calls this after its own test, and on_check() only
    // while a question is shown.
    const Question *question = quiz.current_question();
    return QStringLiteral("Options: %1.")
        .arg(QStringList(question->options.begin(), question->options.end()).join(u", "));
}

QString Velnor::progress_text() const
{
    // The index counts from 0, so the first of 5 reads "Question 1 of 5." At the end it would read
    // 6 of 5, which is why finish_quiz() has a text of its own.
    return QStringLiteral("Question %1 of %2.").arg(quiz.current + 1).arg(quiz.questions.size());
}

void Velnor::clear_choice()
{
    // An exclusive group never lets its last checked button go.
    QAbstractButton *checked = var_choice->checkedButton();
    if (!checked)
        return;
    var_choice->setExclusive(false);
    checked->setChecked(false);
    // Exclusive again before the player can click, or two options could be checked at once.
    var_choice->setExclusive(true);
}
