#include "cli/xref.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/reports.h"
#include "run_command_line.h"
#include "temp_file.h"

namespace tavrino::cli {
namespace {

TEST(Xref, RowsNameTheItemsTheScreensAndTheMeaning)
{
    const CommandResult result = RunWith({"xref", "-"}, "FUNCTION FC 12 : VOID\nBEGIN\n"
                                                        "U DB59.DBX 262.0\nL DB59.DBW 293\nL DBW 79\n"
                                                        "T DB59.DBB 79\nEND_FUNCTION\n");
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_EQ(result.out,
              "file,line,block,access,address,screen,item,meaning,reason\r\n"
              "-,3,FC 12,read,DB59.DBX262.0,Störungen,Störung 1,Störungen (Nr 1..256),\r\n"
              "-,4,FC 12,read,DB59.DBW293,Störungen; Werkstückstatus,"
              "Störung 249; Störung 250; Störung 251; Störung 252; Störung 253; Störung 254; Störung 255; "
              "Störung 256; Werkstück 1 / vorh.; Werkstück 1 / io; Werkstück 2 / vorh.; Werkstück 2 / io; "
              "Werkstück 3 / vorh.; Werkstück 3 / io; Werkstück 4 / vorh.; Werkstück 4 / io,"
              "Störungen (Nr 1..256); Werkstückstatus -> io/nio - vorh./n.vorh,\r\n"
              "-,5,FC 12,read,DB59.DBW79,Einrichtzeile,Einrichtzeile BCD-codiert,"
              "Einrichtzeile BCD-codiert (DB59.DBW79),\r\n"
              "-,6,FC 12,write,DB59.DBB79,Einrichtzeile,Einrichtzeile BCD-codiert,"
              "Einrichtzeile BCD-codiert (DB59.DBW79),\r\n");
    EXPECT_EQ(result.err, "tavrino-cli: 4 accesses to DB59 in 1 file, 0 unresolved, 0 bits written twice, "
                          "0 writes to panel inputs.\n");
}

TEST(Xref, JsonAndTsvCarryTheSameRowsWithNullsWhereNothingApplies)
{
    const std::string source = "x := DB59.DW[i];\ny := DB59.DX88.5;\n";
    EXPECT_EQ(
        RunWith({"xref", "--format", "json", "-"}, source).out,
        "[\n"
        "  {\"file\": \"-\", \"line\": 1, \"block\": null, \"access\": \"unresolved\", \"address\": null, "
        "\"screen\": null, \"item\": null, \"meaning\": null, \"reason\": \"variable index\"},\n"
        "  {\"file\": \"-\", \"line\": 2, \"block\": null, \"access\": \"read\", \"address\": "
        "\"DB59.DBX88.5\", \"screen\": null, \"item\": null, \"meaning\": \"HBF-Statusanzeige: Störung\", "
        "\"reason\": null}\n"
        "]\n");
    EXPECT_EQ(RunWith({"xref", "--format=tsv", "-"}, source).out,
              "file\tline\tblock\taccess\taddress\tscreen\titem\tmeaning\treason\n"
              "-\t1\t\tunresolved\t\t\t\t\tvariable index\n"
              "-\t2\t\tread\tDB59.DBX88.5\t\t\tHBF-Statusanzeige: Störung\t\n");
}

TEST(Xref, FilesInTheOrderGivenWithTheirNamesAsGiven)
{
    const TempFile stl("xref_test_panel.awl", "FUNCTION \"St\xF6rung\" : VOID\nBEGIN\n= DB59.DBX 262.1\n"
                                              "END_FUNCTION\n");
    const TempFile scl("xref_test_panel.scl", "\xEF\xBB\xBF"
                                              "FUNCTION FC7 : VOID\r\nBEGIN\r\nDB59.DX262.1 := FALSE;\r\n"
                                              "END_FUNCTION\r\n");
    const TempFile table("xref_test_tags.csv", "Name,Address\nFault,DB59.DBX262.1\n");
    const CommandResult result =
        RunWith({"xref", "--format", "tsv", scl.Path(), "-", stl.Path(), table.Path()}, "L DB59.DBW 79\n");
    EXPECT_EQ(result.status, kExitRejected);
    EXPECT_EQ(result.out,
              "file\tline\tblock\taccess\taddress\tscreen\titem\tmeaning\treason\n" + scl.Path() +
                  "\t3\tFC7\twrite\tDB59.DBX262.1\tStörungen\tStörung 2\tStörungen (Nr 1..256)\t\n"
                  "-\t1\t\tread\tDB59.DBW79\tEinrichtzeile\tEinrichtzeile BCD-codiert\t"
                  "Einrichtzeile BCD-codiert (DB59.DBW79)\t\n" +
                  stl.Path() +
                  "\t3\t\"Störung\"\twrite\tDB59.DBX262.1\tStörungen\tStörung 2\tStörungen (Nr 1..256)\t\n");
    EXPECT_EQ(result.err,
              "tavrino-cli: " + table.Path() + ": neither STL nor SCL; not read.\n" +
                  "tavrino-cli: 3 accesses to DB59 in 3 files, 0 unresolved, 1 bit written twice, "
                  "0 writes to panel inputs.\n");
}

TEST(Xref, ThePanelSymbolOpensDb59)
{
    const CommandResult result =
        RunWith({"xref", "--db59", "\"Panel\"", "-"}, "AUF \"Panel\"\nL DBW 79\nL \"Panel\".Status.Setup\n");
    EXPECT_EQ(result.out, "file,line,block,access,address,screen,item,meaning,reason\r\n"
                          "-,2,,read,DB59.DBW79,Einrichtzeile,Einrichtzeile BCD-codiert,"
                          "Einrichtzeile BCD-codiert (DB59.DBW79),\r\n"
                          "-,3,,unresolved,,,,,no usable declaration of DB59\r\n");
}

// The engineer's own declaration, its type in another file: the members
// resolve through their layout, in STL and SCL, from a file or standard input.
TEST(Xref, MembersOfThePanelSymbolResolveThroughTheDeclarationAmongTheFiles)
{
    const TempFile type("xref_test_udt.udt", "TYPE \"Lamp\"\nSTRUCT\n  Minus : BOOL;\n  Plus : BOOL;\n"
                                             "END_STRUCT;\nEND_TYPE\n");
    // Ack at 78.0, Setup at the next whole byte, the array at the next even one.
    const std::string declaration =
        "DATA_BLOCK \"Panel\"\n{ S7_Optimized_Access := 'FALSE' }\nVERSION : 0.1\n"
        "STRUCT\n  Head : ARRAY [0..77] OF BYTE;\n  Ack : BOOL;\n  Setup : BYTE;\n"
        "  Status : ARRAY [1..8] OF \"Lamp\";\nEND_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n";
    const TempFile block("xref_test_db.db", declaration);
    const std::string program = "FUNCTION FC 1 : VOID\nBEGIN\nU \"Panel\".Ack\nL \"panel\".Setup\n"
                                "= \"Panel\".Status[2].Plus\nL \"Panel\".Status\nEND_FUNCTION\n"
                                "FUNCTION FC 2 : VOID\nBEGIN\n\"Panel\".Status[i].Minus := TRUE;\n"
                                "x := DB59.Head[12];\nEND_FUNCTION\n";
    const std::string expected = "3,FC 1,read,DB59.DBX78.0,,,Sammelquittierung (QXB->SPS),\r\n"
                                 "4,FC 1,read,DB59.DBB79,Einrichtzeile,Einrichtzeile BCD-codiert,"
                                 "Einrichtzeile BCD-codiert (DB59.DBW79),\r\n"
                                 "5,FC 1,write,DB59.DBX82.1,,,Bildmaskenerkennung (QXB->SPS),\r\n"
                                 "6,FC 1,unresolved,,,,,\"member is no bit, byte, word or double word\"\r\n"
                                 "10,FC 2,unresolved,,,,,variable index\r\n"
                                 "11,FC 2,read,DB59.DBB12,,,Datenträgerhandling (QXB->SPS),\r\n";
    const auto rowsOf = [](std::string out, const std::string& file) {
        std::string rows;
        std::size_t at = out.find('\n') + 1;
        while (at < out.size()) {
            const std::size_t end = out.find('\n', at) + 1;
            const std::string_view row = std::string_view(out).substr(at, end - at);
            EXPECT_TRUE(row.starts_with(file + ",")) << row;
            rows += row.substr(file.size() + 1);
            at = end;
        }
        return rows;
    };
    const TempFile source("xref_test_program.awl", program);
    const CommandResult fromFiles =
        RunWith({"xref", "--db59", "Panel", type.Path(), block.Path(), source.Path()});
    EXPECT_EQ(rowsOf(fromFiles.out, source.Path()), expected);
    EXPECT_EQ(fromFiles.err,
              "tavrino-cli: 6 accesses to DB59 in 3 files, 2 unresolved, 0 bits written twice, "
              "1 write to a panel input.\n");

    const TempFile program2("xref_test_program2.awl", program);
    const CommandResult fromInput =
        RunWith({"xref", "--db59", "Panel", type.Path(), "-", program2.Path()}, declaration);
    EXPECT_EQ(rowsOf(fromInput.out, program2.Path()), expected);

    // Without the type the block cannot be laid out: said once, and the
    // members stay unresolved.
    const CommandResult withoutType = RunWith({"xref", "--db59", "Panel", block.Path(), "-"}, program);
    EXPECT_EQ(withoutType.err.find("tavrino-cli: the declaration of \"Panel\" cannot be laid out: "), 0u)
        << withoutType.err;
    EXPECT_NE(withoutType.out.find("-,3,FC 1,unresolved,,,,,no usable declaration of DB59\r\n"),
              std::string::npos);
    // Files alone are read for their declarations beside their accesses:
    // the note still comes first, and the rows are the same.
    const CommandResult filesWithoutType = RunWith({"xref", "--db59", "Panel", block.Path(), source.Path()});
    EXPECT_EQ(filesWithoutType.err.find("tavrino-cli: the declaration of \"Panel\" cannot be laid out: "), 0u)
        << filesWithoutType.err;
    EXPECT_EQ(rowsOf(filesWithoutType.out, source.Path()), rowsOf(withoutType.out, "-"));
}

// A block copy's range is one row: its ANY pointer, the items inside it (a
// long run by its first and last item and their number) and its meaning. An
// unresolved row says why.
TEST(Xref, RangesAndReasons)
{
    std::ostringstream out;
    XrefRows rows(out, OutputFormat::Csv);
    plc::Access access;
    access.line = 4;
    access.block = "FC 3";
    access.kind = plc::AccessKind::Write;
    for (const s7::DataRange range :
         {s7::DataRange{262, 0, s7::ElementType::Byte, 32}, s7::DataRange{1010, 0, s7::ElementType::Int, 2},
          s7::DataRange{12, 0, s7::ElementType::Byte, 4}}) {
        access.range = range;
        rows.Row("a.awl", access);
    }
    access.range.reset();
    access.kind = plc::AccessKind::Unresolved;
    access.reason = "DB register unknown after a CALL";
    rows.Row("a.awl", access);
    ASSERT_TRUE(rows.EndDocument());
    EXPECT_EQ(
        out.str(),
        "file,line,block,access,address,screen,item,meaning,reason\r\n"
        "a.awl,4,FC 3,write,P#DB59.DBX262.0 BYTE 32,Störungen,Störung 1 … Störung 256 (256 items),"
        "Störungen (Nr 1..256),\r\n"
        "a.awl,4,FC 3,write,P#DB59.DBX1010.0 INT 2,Werkstückzähler,Gesamtzähler NIO; Tageszähler gesamt,"
        "Gesamtzähler NIO (DB59.DBW1010); Tageszähler gesamt (DB59.DBW1012),\r\n"
        "a.awl,4,FC 3,write,P#DB59.DBX12.0 BYTE 4,,,Datenträgerhandling (QXB->SPS),\r\n"
        "a.awl,4,FC 3,unresolved,,,,,DB register unknown after a CALL\r\n");
}

// The block's declaration may follow its call, in another file, or on
// standard input with --db59 (which keeps its bytes; without it standard
// input is read once, for its accesses); a block declared nowhere keeps
// read-write.
TEST(Xref, ParametersGoTheWayTheCalledBlocksDeclarationAmongTheFilesSays)
{
    const TempFile caller("xref_test_caller.awl", "FUNCTION FC 1 : VOID\nBEGIN\nNETWORK\n"
                                                  "CALL FC 12 (Ein := DB59.DBX 0.0, Aus := DB59.DBX 0.1)\n"
                                                  "CALL FC 13 (Ein := DB59.DBX 0.2)\nEND_FUNCTION\n");
    const std::string callee = "FUNCTION FC12 : VOID\nVAR_INPUT\n  Ein : BOOL;\nEND_VAR\nVAR_OUTPUT\n"
                               "  Aus : BOOL;\nEND_VAR\nBEGIN\nEND_FUNCTION\n";
    const TempFile calleeFile("xref_test_callee.awl", callee);
    const std::string path = caller.Path();
    for (const std::vector<std::string_view>& arguments :
         {std::vector<std::string_view>{"xref", path, calleeFile.Path()},
          {"xref", "--db59", "Panel", path, "-"}}) {
        const CommandResult result = RunWith(arguments, callee);
        const std::string row = caller.Path() + ",4,FC 1,";
        EXPECT_NE(result.out.find(row + "read,DB59.DBX0.0,"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(row + "write,DB59.DBX0.1,"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(caller.Path() + ",5,FC 1,read-write,DB59.DBX0.2,"), std::string::npos)
            << result.out;
    }
}

// A STEP 7 source in Windows-1252 names its symbols so, in its code and its
// declaration alike, while --db59 comes in UTF-8.
TEST(Xref, SymbolsOfAWindows1252SourceMatchTheUtf8Symbol)
{
    const TempFile source(
        "xref_test_1252.awl",
        "FUNCTION FC 1 : VOID\nBEGIN\nNETWORK\nAUF \"Bedienfeld_St\xF6r\"\nL DBW 79\n"
        "U \"Bedienfeld_St\xF6r\".Ack\nEND_FUNCTION\nDATA_BLOCK \"Bedienfeld_St\xF6r\"\nSTRUCT\n"
        "  Head : ARRAY [0..77] OF BYTE;\n  Ack : BOOL;\nEND_STRUCT;\nBEGIN\nEND_DATA_BLOCK\n");
    const CommandResult result =
        RunWith({"xref", "--format=tsv", "--db59", "Bedienfeld_St\xC3\xB6r", source.Path()});
    EXPECT_EQ(result.out,
              "file\tline\tblock\taccess\taddress\tscreen\titem\tmeaning\treason\n" + source.Path() +
                  "\t5\tFC 1\tread\tDB59.DBW79\tEinrichtzeile\tEinrichtzeile BCD-codiert\t"
                  "Einrichtzeile BCD-codiert (DB59.DBW79)\t\n" +
                  source.Path() + "\t6\tFC 1\tread\tDB59.DBX78.0\t\t\tSammelquittierung (QXB->SPS)\t\n");
    EXPECT_EQ(result.err,
              "tavrino-cli: 2 accesses to DB59 in 1 file, 0 unresolved, 0 bits written twice, 0 writes to "
              "panel inputs.\n");
}

// Free text above the first block is skipped and said; DB59's members
// resolve through DATA_BLOCK DB 59 among the files without --db59.
TEST(Xref, FreeTextBeforeTheFirstBlockAndMembersOfDataBlock59)
{
    const TempFile source("xref_test_free_text.awl",
                          "Projekt: Linie 3\nFUNCTION FC 1 : VOID\nBEGIN\nNETWORK\nAUF DB 59\nL DBW 79\n"
                          "END_FUNCTION\n");
    const TempFile member("xref_test_member.scl",
                          "FUNCTION FC 2 : VOID\nBEGIN\nx := DB59.Ack;\nEND_FUNCTION\n");
    const TempFile block("xref_test_db59.db", "DATA_BLOCK DB 59\nTITLE =\nAUTHOR : \nVERSION : 0.1\nSTRUCT\n"
                                              "  Head : ARRAY [0..77] OF BYTE;\n  Ack : BOOL;\nEND_STRUCT;\n"
                                              "BEGIN\nEND_DATA_BLOCK\n");
    const CommandResult result =
        RunWith({"xref", "--format=tsv", source.Path(), member.Path(), block.Path()});
    EXPECT_EQ(result.status, kExitOk) << result.err;
    EXPECT_NE(result.out.find(source.Path() + "\t6\tFC 1\tread\tDB59.DBW79\t"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(member.Path() + "\t3\tFC 2\tread\tDB59.DBX78.0\t"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.err,
              "tavrino-cli: " + source.Path() +
                  ":1: free text before the first block; skipped.\n"
                  "tavrino-cli: 2 accesses to DB59 in 3 files, 0 unresolved, 0 bits written twice, 0 writes "
                  "to panel inputs.\n");
}

// A folder stands for its program sources, in the order of their paths,
// and a file met twice is read once.
TEST(Xref, FoldersAreReadThroughAndEachFileOnce)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "xref_test_folder";
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    fs::create_directories(folder / "empty");
    const auto write = [&](const fs::path& path, std::string_view text) {
        std::ofstream(path, std::ios::binary) << text;
    };
    write(folder / "b.AWL", "L DB59.DBW 2\n");
    write(folder / "a.scl", "x := DB59.DW4;\n");
    write(folder / "sub" / "c.stl", "L DB59.DBW 6\n");
    write(folder / "notes.txt", "L DB59.DBW 8\n");
    const std::string a = (folder / "a.scl").string();
    const CommandResult result = RunWith({"xref", "--format=tsv", a, folder.string()});
    std::vector<std::string> files;
    std::istringstream rows(result.out);
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        files.push_back(row.substr(0, row.find('\t')) + " " + row.substr(row.find("DB59")).substr(0, 9));
    }
    EXPECT_EQ(files, (std::vector<std::string>{a + " DB59.DBW4", (folder / "b.AWL").string() + " DB59.DBW2",
                                               (folder / "sub" / "c.stl").string() + " DB59.DBW6"}));
    EXPECT_EQ(result.err,
              "tavrino-cli: 3 accesses to DB59 in 3 files, 0 unresolved, 0 bits written twice, 0 writes to "
              "panel inputs.\n");

    const CommandResult empty = RunWith({"xref", (folder / "empty").string()});
    EXPECT_EQ(empty.status, kExitUsage);
    EXPECT_EQ(empty.err, "tavrino-cli: error: the folder '" + (folder / "empty").string() +
                             "' holds no program source (.awl, .scl, .stl, .db, .udt).\n");
    fs::remove_all(folder);
}

TEST(Xref, UsageErrorsAndUnopenedFilesExitWith2AndWriteNothing)
{
    for (const std::vector<std::string_view>& arguments : std::vector<std::vector<std::string_view>>{
             {"xref"},
             {"xref", "--format", "xml", "-"},
             {"xref", "--frobnicate", "-"},
             {"xref", "-", "-"},
             {"xref", "--db59", "", "-"},
             {"xref", "--db59"},
             {"xref", "-", "/nonexistent/panel.awl"},
         }) {
        const CommandResult result = RunWith(arguments, "U DB59.DBX 1.0\n");
        EXPECT_EQ(result.status, kExitUsage) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("tavrino-cli: error: ")) << result.err;
    }
    EXPECT_NE(RunWith({"xref", "/nonexistent/panel.awl"}).err.find("cannot open '/nonexistent/panel.awl'"),
              std::string::npos);
}

} // namespace
} // namespace tavrino::cli
