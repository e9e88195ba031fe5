// SPDX-License-Identifier: MIT
// ipuz crosswords read into records: the forms clues and squares take, HTML
// in texts, the block character, numbers checked against the player's, and
// files that are not crosswords or are cut short.
#include "ImportedPuzzle.h"
#include "IpuzFile.h"
#include "PackFixtures.h"
#include "RecordProjection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Tests the path from ipuz JSON to a puzzle record. The helpers build a small crossword as a JSON
// object, and each test alters a copy, turns it into bytes and hands it to ReadIpuz, whose result
// holds a full puzzle, a model, errors and warnings. PackIpuz goes one step further and builds the
// record from the model, returning the errors of whichever step failed. Accepted variants are
// mostly compared byte for byte with a record built from the plain text format, refused ones by
// the start of their message. The tests share no state, so they can run in any order.
TBuildResult PackIpuz(const QByteArray &bytes, const TImportOptions &options = {})
{
    const TImportResult imported = ReadIpuz(bytes.toStdString(), options);
    if (!imported.Ok()) {
        // Only the errors cross over. Import warnings are lost here, so the tests that check
        // warnings call ReadIpuz themselves.
        TBuildResult failed;
        failed.Errors = imported.Errors;
        return failed;
    }
    return BuildPuzzleRecord(imported.Model);
}

// Takes numbers, strings, nulls and objects side by side, so the same helper makes grid rows and
// [number, text] clues.
QJsonArray Row(std::initializer_list<QJsonValue> cells)
{
    QJsonArray row;
    for (const QJsonValue &cell : cells)
        row.append(cell);
    return row;
}

// Gives each clue as a two-element array, so {1, "Feline"} becomes [1, "Feline"].
QJsonArray Pairs(std::initializer_list<std::pair<int, const char *>> clues)
{
    QJsonArray list;
    for (const auto &[number, text] : clues)
        list.append(Row({number, text}));
    return list;
}

// The 4 x 4 example of PackFixtures as an ipuz crossword.
QJsonObject ExampleIpuz()
{
    QJsonObject root;
    root["version"] = "http://ipuz.org/v2";
    root["kind"] = QJsonArray{"http://ipuz.org/crossword#1"};
    root["dimensions"] = QJsonObject{{"width", 4}, {"height", 4}};
    root["title"] = "Example";
    root["author"] = "Jane Doe";
    // 0 is a white square without a number, and "#" is black without any "block" key being set.
    // The numbers have to be the ones the player works out itself: 3 stands in row 2, column 3
    // because an across word starts there, right of the black square.
    root["puzzle"] = QJsonArray{Row({1, 0, 2, "#"}), Row({0, "#", 3, 4}), Row({5, 6, 0, 0}), Row({"#", 7, 0, 0})};
    root["solution"] = QJsonArray{Row({"C", "A", "T", "#"}), Row({"A", "#", "O", "X"}), Row({"B", "E", "A", "R"}),
                                  Row({"#", "E", "N", "S"})};
    root["clues"] = QJsonObject{
        {"Across", Pairs({{1, "Feline"}, {3, "Cattle"}, {5, "Bruin"}, {7, "Finishes"}})},
        {"Down", Pairs({{1, "Taxi"}, {2, "Steer"}, {4, "Question"}, {6, "Nothing"}})}};
    return root;
}

QByteArray Json(const QJsonObject &root)
{
    return QJsonDocument(root).toJson();
}

// Replaces one square of a grid ("puzzle" or "solution").
void SetSquare(QJsonObject &root, const char *grid, int row, int col, const QJsonValue &value)
{
    // toArray() returns a copy, so the change has to be stored back from the inside out: square
    // into row, row into grid, grid into root. Leaving out one of these steps would leave the file
    // unchanged. Row and column count from 1 and must lie inside the grid.
    QJsonArray rows = root[grid].toArray();
    QJsonArray cells = rows[row - 1].toArray();
    cells[col - 1] = value;
    rows[row - 1] = cells;
    root[grid] = rows;
}

// Replaces the list of one direction, or adds it if the key is new, and leaves the other lists as
// they are. As in SetSquare, the copy must be stored back into the root.
void SetClues(QJsonObject &root, const char *direction, const QJsonArray &clues)
{
    QJsonObject lists = root["clues"].toObject();
    lists[direction] = clues;
    root["clues"] = lists;
}
} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table. A column's name and type there must match the QFETCH in the test.
class IpuzImportTest : public QObject {
    Q_OBJECT

private slots:
    // Each row writes the same crossword in another form ipuz allows, so one expected record
    // serves them all.
    void examplesGiveTheRecordOfTheExampleText_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QJsonObject example = ExampleIpuz();
        QTest::newRow("[number, text] pairs") << Json(example);
        QTest::newRow("wrapped in ipuz()") << "ipuz(" + Json(example) + ");\n";
        {
            QJsonObject root = example;
            QJsonArray across;
            // Only the first element names std::pair. The compiler takes the list's element type
            // from it, and the bare braces after it could not supply one.
            for (const auto &[number, text] : {std::pair{1, "Feline"}, {3, "Cattle"}, {5, "Bruin"}, {7, "Finishes"}})
                across.append(QJsonObject{{"number", number}, {"clue", text}, {"cells", QJsonArray{}}});
            SetClues(root, "Across", across);
            QTest::newRow("clue objects") << Json(root);
        }
        {
            QJsonObject root = example;
            SetClues(root, "Down", QJsonArray{Row({"1", "Taxi"}), Row({"2", "Steer"}), Row({"4", "Question"}),
                                              Row({"6", "Nothing"})});
            QTest::newRow("numbers as strings") << Json(root);
        }
        {
            QJsonObject root = example;
            // The down words are 1, 2, 4 and 6. "Taxi" and "Steer" take 1 and 2, the numbered clue
            // sets the place to 4, and "Nothing" then takes 6, the next down word after it.
            SetClues(root, "Down", QJsonArray{"Taxi", "Steer", Row({4, "Question"}), "Nothing"});
            QTest::newRow("texts without numbers go to the next word") << Json(root);
        }
        {
            QJsonObject root = example;
            QJsonObject clues = root["clues"].toObject();
            // The part before the colon is the direction and the part after it a label for
            // display, so "Across:Across" must be read like "Across".
            root["clues"] = QJsonObject{{"Across:Across", clues["Across"]}, {"Down:Down", clues["Down"]}};
            QTest::newRow("direction with a label") << Json(root);
        }
        {
            QJsonObject root = example;
            // The small c must come out as the C of the expected record, and the object in
            // "puzzle" must count as the plain number 1.
            SetSquare(root, "solution", 1, 1, QJsonObject{{"value", "c"}});
            SetSquare(root, "puzzle", 1, 1, QJsonObject{{"cell", 1}});
            QTest::newRow("squares as objects, a small letter") << Json(root);
        }
        {
            QJsonObject root = example;
            // Black squares and numbers must then follow from "solution" alone.
            root.remove("puzzle");
            QTest::newRow("no puzzle grid") << Json(root);
        }
    }

    void examplesGiveTheRecordOfTheExampleText()
    {
        QFETCH(QByteArray, json);
        const TImportResult imported = ReadIpuz(json.toStdString(), {});
        // A form that is read but draws a warning fails too, since all of these are ordinary ways
        // to write the file.
        QVERIFY2(imported.Ok() && imported.Warnings.empty(), qPrintable(JoinedMessages(imported.Errors) + JoinedMessages(imported.Warnings)));
        QCOMPARE(imported.Full.Title, std::string("Example"));
        const TBuildResult built = BuildPuzzleRecord(imported.Model);
        QVERIFY2(built.Ok(), qPrintable(JoinedMessages(built.Errors)));
        QCOMPARE(RecordAsBytes(built.Record), RecordAsBytes(BuildText(ExampleText()).Record));
    }

    void htmlCluesAndACustomBlockCharacter()
    {
        QJsonObject root = ExampleIpuz();
        root["block"] = "*";
        root["puzzle"] = QJsonArray{Row({1, 0, 2, "*"}), Row({0, "*", 3, 4}), Row({5, 6, 0, 0}), Row({"*", 7, 0, 0})};
        root["solution"] = QJsonArray{Row({"C", "A", "T", "*"}), Row({"A", "*", "O", "X"}), Row({"B", "E", "A", "R"}),
                                      Row({"*", "E", "N", "S"})};
        root["author"] = "<b>Jane</b>&nbsp;Doe";
        // Covers a tag inside a text, a named reference, decimal and hexadecimal references, and a
        // line break that has to leave a blank between two words.
        SetClues(root, "Across", Pairs({{1, "<i>Felis catus</i>, e.g."}, {3, "Cows &amp; bulls"},
                                        {5, "Bear&#39;s name&#x2026;"}, {7, "Ends<br/>up"}}));
        const TBuildResult built = PackIpuz(Json(root));
        QVERIFY2(built.Ok(), qPrintable(JoinedMessages(built.Errors)));
        // The record takes the column first and then the row, the reverse of SetSquare.
        QCOMPARE(built.Record.Solution(4, 1), BLACK_CELL);
        QCOMPARE(built.Record.Solution(1, 4), BLACK_CELL);
        // The literal is split because a hexadecimal escape takes every hex digit that follows.
        // Written in one piece, the D of "Doe" would become part of the escape. A0 is the no-break
        // space in Windows-1252.
        QCOMPARE(Q(built.Record.AuthorText()), QByteArray("Jane\xA0" "Doe"));
        QCOMPARE(Q(built.Record.ClueText(1)), QByteArray("Felis catus, e.g."));
        // The record counts clues by number, across before down: 1 across, 1 down, 2 down, 3
        // across, 4 down, 5 across, 6 down, 7 across. So the four across clues are numbers 1, 4, 6
        // and 8.
        QCOMPARE(Q(built.Record.ClueText(4)), QByteArray("Cows & bulls"));
        // 85 is the Windows-1252 byte for the ellipsis, which the clue gives as U+2026.
        QCOMPARE(Q(built.Record.ClueText(6)), QByteArray("Bear's name\x85"));
        QCOMPARE(Q(built.Record.ClueText(8)), QByteArray("Ends up"));

        // With the usual block character, '*' is a white square: the file's numbers no longer fit.
        root.remove("block");
        const TImportResult usual = ReadIpuz(Json(root).toStdString(), {});
        QVERIFY(!usual.Ok());
        // With row 2, column 2 now white, a down word starts in row 1, column 2 and takes the
        // number 2, which pushes column 3 to 3. The first message is about column 3, not about the
        // 0 the file has in column 2.
        QVERIFY2(JoinedMessages(usual.Errors).startsWith("row 1, column 3: the file numbers this square 2, but the player"
                                                 " numbers it 3"),
                 qPrintable(JoinedMessages(usual.Errors)));
    }

    void htmlIsReducedToText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Plain text" << "Plain text";
        QTest::newRow("tags dropped") << "<b>Bold</b> and <i class=\"x\">italic</i>" << "Bold and italic";
        // Dropping the tag like any other would run the words together as "onetwothree".
        QTest::newRow("line break is a blank") << "one<br>two<br />three" << "one two three";
        QTest::newRow("named references") << "&amp; &lt; &gt; &quot; &apos;" << "& < > \" '";
        // Decimal 39 is the apostrophe, hexadecimal 41 and 42 are A and B with either case of x,
        // and decimal 233 is é.
        QTest::newRow("numeric references") << "&#39;&#x41;&#X42;&#233;" << "'ABé";
        // The no-break space is kept as a character of its own and not turned into an ordinary
        // blank.
        QTest::newRow("no-break space") << "a&nbsp;b" << "a\u00A0b";
        QTest::newRow("Latin-1 and Windows-1252 names") << "&eacute;&Uuml;&szlig;&mdash;&hellip;&euro;" << "éÜß—…€";
        // Runs of blanks, tabs and line ends become one blank, and those at either end go.
        QTest::newRow("white space collapses") << "  a \n\t b  " << "a b";
        // A < followed by a blank or a digit starts no tag, so clues with comparisons keep their
        // text.
        QTest::newRow("a lone < stays") << "x < y and 3<4" << "x < y and 3<4";
        QTest::newRow("a tag never closed stays") << "a <b c" << "a <b c";
        QTest::newRow("unknown reference stays") << "&bogus; & &;" << "&bogus; & &;";
        // U+0000 and the surrogate D800 are not characters a text can hold, so the references stay
        // as written.
        QTest::newRow("reference to nothing stays") << "&#0; &#xD800;" << "&#0; &#xD800;";
        QTest::newRow("comment dropped") << "a<!-- note -->b" << "ab";
        // Text that comes out of references must not be searched for tags, or the decoded <i>
        // would vanish.
        QTest::newRow("escaped markup is text") << "&lt;i&gt;" << "<i>";
    }

    void htmlIsReducedToText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(ReduceHtml(html.toStdString())), text);
    }

    void numbersThatDoNotFitThePlayersAreErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        {
            QJsonObject root = ExampleIpuz();
            // 4 is in the grid, but only a down word starts there, so the message names 3 as the
            // next across word.
            SetClues(root, "Across", Pairs({{1, "Feline"}, {4, "Cattle"}, {5, "Bruin"}, {7, "Finishes"}}));
            QTest::newRow("clue number of no word")
                << Json(root) << "across 4 \"Cattle\": wrong clue number: the grid has no across word 4; the next across word is 3";
        }
        {
            QJsonObject root = ExampleIpuz();
            // 7 is an across word only: the square above it is white, so no down word starts
            // there.
            SetClues(root, "Down", Pairs({{1, "Taxi"}, {2, "Steer"}, {4, "Question"}, {6, "Nothing"}, {7, "Extra"}}));
            QTest::newRow("extra clue") << Json(root) << "down 7 \"Extra\": extra down clue: the grid has no down word 7";
        }
        {
            QJsonObject root = ExampleIpuz();
            // Down 4 exists, so the fault reported is the skipped down 2 and not a wrong number.
            SetClues(root, "Down", Pairs({{1, "Taxi"}, {4, "Question"}, {6, "Nothing"}}));
            QTest::newRow("missing clue") << Json(root) << "down 4 \"Question\": missing down clue 2 before down 4";
        }
        {
            QJsonObject root = ExampleIpuz();
            SetSquare(root, "puzzle", 2, 3, 4);
            SetSquare(root, "puzzle", 2, 4, 3);
            QTest::newRow("grid number in the wrong square")
                << Json(root) << "row 2, column 3: the file numbers this square 4, but the player numbers it 3";
        }
        {
            QJsonObject root = ExampleIpuz();
            // Row 3, column 3 has white squares to its left and above it, so no word starts there.
            SetSquare(root, "puzzle", 3, 3, 9);
            QTest::newRow("grid number on a square without one")
                << Json(root) << "row 3, column 3: the file numbers this square 9, but the player gives it no number";
        }
        {
            QJsonObject root = ExampleIpuz();
            // Without a usable number the clue is named by its place in the list, here the second.
            SetClues(root, "Across", QJsonArray{Row({1, "Feline"}), Row({"3-5", "Cattle"})});
            QTest::newRow("compound number") << Json(root) << "across clue 2 (\"Cattle\"): its number 3-5 is not a single clue number";
        }
        {
            QJsonObject root = ExampleIpuz();
            SetClues(root, "Diagonal", Pairs({{1, "Slant"}}));
            QTest::newRow("direction the player lacks") << Json(root) << "clues of the direction \"Diagonal\" cannot be played";
        }
        {
            QJsonObject root = ExampleIpuz();
            // Four texts use up down words 1, 2, 4 and 6, which leaves none for the fifth.
            SetClues(root, "Down", QJsonArray{"Taxi", "Steer", "Question", "Nothing", "Surplus"});
            QTest::newRow("unnumbered clue past the last word") << Json(root) << "down clue 5 (\"Surplus\") has no number, and no down word is left for it";
        }
    }

    void numbersThatDoNotFitThePlayersAreErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const TBuildResult built = PackIpuz(json);
        QVERIFY(!built.Ok());
        // Only the first message is pinned down; one wrong number may lead to more messages after
        // it.
        QVERIFY2(JoinedMessages(built.Errors).startsWith(message), qPrintable(JoinedMessages(built.Errors)));
    }

    // The full puzzle keeps them; the record copy shows '?' for each such character.
    void textsWithoutAWindows1252FormAreKeptWhole()
    {
        QJsonObject root = ExampleIpuz();
        root["author"] = "\u0141ukasz";
        SetClues(root, "Down", Pairs({{1, "Taxi"}, {2, "Steer"}, {4, "Snow \u2603"}, {6, "Nothing"}}));
        const TImportResult imported = ReadIpuz(Json(root).toStdString(), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        QCOMPARE(imported.Full.Author, std::string("\u0141ukasz"));
        // Down is indexed from 0 in list order, so entry 2 is the third clue, down 4.
        QCOMPARE(imported.Full.Down[2].Text, std::string("Snow \u2603"));
        std::vector<TPuzzleError> losses;
        const TPuzzleRecord record = ProjectRecord(imported.Full, &losses);
        QCOMPARE(record.AuthorText(), std::string("?ukasz"));
        // All losses are gathered in one message that lists the places, not one message for each
        // character.
        QCOMPARE(JoinedMessages(losses), QString("characters that Windows-1252 does not have are '?' in the record copy:"
                                         " the author, down 4"));
    }

    void aFileWithoutASolutionIsPlayedWithoutAnswers()
    {
        QJsonObject root = ExampleIpuz();
        root.remove("solution");
        const TImportResult imported = ReadIpuz(Json(root).toStdString(), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        QVERIFY(!imported.Full.HasSolution);
        // With no solution, the black squares come from the "puzzle" grid.
        QVERIFY(imported.Full.IsBlack(4, 1));
        QCOMPARE(imported.Full.Answer(1, 1), std::string());
        // Once both grids are gone, nothing tells the shape of the crossword, and the file is
        // refused.
        root.remove("puzzle");
        QCOMPARE(JoinedMessages(ReadIpuz(Json(root).toStdString(), {}).Errors),
                 QString("the file has neither a \"puzzle\" nor a \"solution\" grid"));
    }

    void filesThatAreNoCrosswordAreRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QJsonObject root = ExampleIpuz();
        root["kind"] = QJsonArray{"http://ipuz.org/sudoku#1"};
        QTest::newRow("a sudoku") << Json(root) << "this ipuz file holds a sudoku; RunKelvo plays crosswords";
        root["kind"] = QJsonArray{"http://example.com/spiral#1"};
        QTest::newRow("a kind of its own") << Json(root)
                                           << "the ipuz file is not a crossword (its kind is http://example.com/spiral#1)";
        root.remove("kind");
        QTest::newRow("no kind") << Json(root) << "not an ipuz file: it has no \"kind\" list";
        // Starts afresh because "kind" was removed above; without it the rows below would be
        // refused for that and never reach the dimension checks. Rows already added hold their own
        // bytes and do not change.
        root = ExampleIpuz();
        root["dimensions"] = QJsonObject{{"width", 5}, {"height", 4}};
        QTest::newRow("rows shorter than the width") << Json(root) << "row 1 of the \"puzzle\" grid has 4 squares; the dimensions say 5";
        root["dimensions"] = QJsonObject{{"width", 4}, {"height", 3}};
        QTest::newRow("more rows than the height") << Json(root) << "the \"puzzle\" grid has 4 rows; the dimensions say 3";
        // This is valid JSON of the wrong type, while the next row breaks off in the middle; the
        // two get different messages.
        QTest::newRow("an array") << QByteArray("[1, 2]") << "not an ipuz file: its JSON is not an object";
        QTest::newRow("not JSON") << QByteArray("{\"kind\": [") << "not valid JSON";
    }

    void filesThatAreNoCrosswordAreRefused()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const TImportResult imported = ReadIpuz(json.toStdString(), {});
        QVERIFY(!imported.Ok());
        QVERIFY2(JoinedMessages(imported.Errors).startsWith(message), qPrintable(JoinedMessages(imported.Errors)));
    }

    void everyPrefixOfAnIpuzFileIsAnError()
    {
        // The compact form ends with the closing brace. The indented form adds a line end, and the
        // prefix lacking only that would be a complete, valid file.
        const QByteArray json = QJsonDocument(ExampleIpuz()).toJson(QJsonDocument::Compact);
        // Starts with the empty file and stops one byte short of the whole, which is valid.
        for (int length = 0; length < json.size(); ++length) {
            const TImportResult imported = ReadIpuz(json.left(length).toStdString(), {});
            QVERIFY2(!imported.Ok(), qPrintable(QString("prefix of %1 bytes").arg(length)));
        }
    }

    void rebusAndStyledSquaresAreKeptAndLeftOutOnesAreVoid()
    {
        QJsonObject root = ExampleIpuz();
        // The rebus starts with the R that the example has in this square, which is why the record
        // compared at the end can still be the same.
        SetSquare(root, "solution", 3, 4, "Rho");
        // The square was black before, so making it void in both grids moves no number.
        SetSquare(root, "puzzle", 1, 4, QJsonValue(QJsonValue::Null));
        SetSquare(root, "solution", 1, 4, QJsonValue(QJsonValue::Null));
        SetSquare(root, "puzzle", 2, 3, QJsonObject{{"cell", 3}, {"style", QJsonObject{{"shapebg", "circle"}}}});
        const TImportResult imported = ReadIpuz(Json(root).toStdString(), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        QCOMPARE(JoinedMessages(imported.Warnings), QString());
        QVERIFY(imported.Full.IsVoid(4, 1));
        QCOMPARE(imported.Full.Answer(4, 3), std::string("RHO"));
        QVERIFY(imported.Full.Cell(3, 2).Circled);
        // The record is that of the plain example: the void square counts as black, the rebus as
        // its first letter, and the circle leaves no trace.
        QCOMPARE(RecordAsBytes(BuildPuzzleRecord(imported.Model).Record), RecordAsBytes(BuildText(ExampleText()).Record));
    }

    // "saved": the solver's letters another player left, a grid like
    // "solution"; one of another shape is left out with a warning.
    void savedGridIsTheSolversStart_data()
    {
        QTest::addColumn<QByteArray>("saved"); // JSON with ' for each double quote
        QTest::addColumn<QString>("entries");  // "ROW COL ENTRY; ..."
        QTest::addColumn<QString>("warning");  // empty: none
        // Small letters become capitals, a rebus is kept whole, and an empty string, 0, null, a
        // blank or an object without a value all mean that nothing was entered.
        QTest::newRow("letters, a rebus, objects, and squares without a letter")
            << QByteArray("[['c', '', {'value': 't'}, '#'], ['A', '#', {'value': 'ox'}, 0], [null, {'cell': 5}, ' ', 'R'], ['#', 'E', {'value': null}, 'S']]")
            << "1 1 C; 1 3 T; 2 1 A; 2 3 OX; 3 4 R; 4 2 E; 4 4 S" << "";
        // Q and Z lie on black squares. They are dropped without a warning, and the C beside them
        // stays.
        QTest::newRow("a letter on a black square is no letter")
            << QByteArray("[['C', '', '', 'Q'], ['', 'Z', '', ''], ['', '', '', ''], ['', '', '', '']]")
            << "1 1 C" << "";
        // A grid of the wrong shape is dropped whole, even though its letters would fit the first
        // row.
        QTest::newRow("too few rows") << QByteArray("[['C', 'A', 'T', '#']]") << "" << "4 x 4";
        QTest::newRow("a row too short")
            << QByteArray("[['C', 'A', 'T'], ['', '', '', ''], ['', '', '', ''], ['', '', '', '']]") << ""
            << "4 x 4";
        QTest::newRow("not a grid") << QByteArray("'CAT'") << "" << "saved";
        // The doubled backslash leaves a JSON escape in the text, since a raw control character
        // would not be valid JSON. Only that one square is left out; the C is kept.
        QTest::newRow("a control character")
            << QByteArray("[['C', '\\u0007', '', '#'], ['', '#', '', ''], ['', '', '', ''], ['#', '', '', '']]")
            << "1 1 C" << "row 1, column 2";
    }

    void savedGridIsTheSolversStart()
    {
        QFETCH(QByteArray, saved);
        QFETCH(QString, entries);
        QFETCH(QString, warning);
        QJsonObject root = ExampleIpuz();
        // The value is wrapped in an array and taken out again, so that the bare string 'CAT' can
        // be parsed like the grids; a JSON document in Qt holds an array or an object.
        root["saved"] = QJsonDocument::fromJson("[" + saved.replace('\'', '"') + "]").array().at(0);
        const TImportResult imported = ReadIpuz(Json(root).toStdString(), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        QStringList found;
        for (int row = 1; row <= imported.Full.Height; ++row)
            for (int col = 1; col <= imported.Full.Width; ++col)
                if (!imported.Full.Entry(col, row).empty())
                    found << QStringLiteral("%1 %2 %3").arg(row).arg(col).arg(
                        QString::fromStdString(imported.Full.Entry(col, row)));
        QCOMPARE(found.join(QStringLiteral("; ")), entries);
        const QString warnings = JoinedMessages(imported.Warnings);
        if (warning.isEmpty())
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
        else
            QVERIFY2(imported.Warnings.size() == 1 && warnings.contains(warning), qPrintable(warnings));
        // Letters alone bring no marks and no time, so the rest of the solve keeps its default
        // values.
        QVERIFY(imported.Full.Solve == TFileSolve{});
    }

    void rectangularGridIsPadded()
    {
        // Built from nothing, so it also shows that "version" and "title" may be missing and that
        // "kind" may start with https.
        QJsonObject root;
        root["kind"] = QJsonArray{"https://ipuz.org/crossword#1"};
        root["dimensions"] = QJsonObject{{"width", 5}, {"height", 2}};
        root["puzzle"] = QJsonArray{Row({1, 2, 3, 4, 5}), Row({6, 0, 0, 0, 0})};
        root["solution"] = QJsonArray{Row({"H", "E", "L", "L", "O"}), Row({"A", "W", "A", "Y", "S"})};
        root["clues"] = QJsonObject{{"Across", Pairs({{1, "Greeting"}, {6, "Gone"}})},
                                    {"Down", Pairs({{1, "H"}, {2, "E"}, {3, "L"}, {4, "L"}, {5, "O"}})}};
        const TBuildResult built = PackIpuz(Json(root));
        QVERIFY2(built.Ok(), qPrintable(JoinedMessages(built.Errors)));
        // The 5 x 2 grid must equal a 5 x 5 one with three black rows added below. Those rows
        // start no words, so the numbers 1 to 6 stay as they are.
        const TBuildResult expected = BuildText(Lines({"grid:", "HELLO", "AWAYS", "#####", "#####", "#####",
                                                       "across:", "1 Greeting", "6 Gone",
                                                       "down:", "1 H", "2 E", "3 L", "4 L", "5 O"}));
        // Makes sure that the expected record was really built before the two are compared.
        QVERIFY(expected.Ok());
        QCOMPARE(RecordAsBytes(built.Record), RecordAsBytes(expected.Record));
    }
};

// The test needs no window system. The .moc file has to be included after the class because a
// Q_OBJECT class defined in a .cpp file gets its generated code that way.
QTEST_GUILESS_MAIN(IpuzImportTest)
#include "IpuzImportTest.moc"
