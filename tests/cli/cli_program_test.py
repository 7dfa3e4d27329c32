"""Runs the built tavrino-cli: exit statuses, standard input, and its CSV and
JSON read back by Python's own parsers. Usage: cli_program_test.py PROGRAM"""

import csv
import io
import json
import os
import random
import shlex
import subprocess
import sys
import threading
import tempfile
import unittest
from pathlib import Path

try:
    import resource
except ImportError:  # Windows
    resource = None

PROGRAM = None
# A cross-built program runs under its emulator (wine for the Windows build).
EMULATOR = shlex.split(os.environ.get("TAVRINO_CLI_EMULATOR", ""))

MAP_ROWS = 16 * 16 * 4 + 16 + 256 + 32 + 96 + 8 + 32 + 7 + 1
COLUMNS = ["screen", "item", "address", "type", "setup_line", "meaning"]


def run(*args, stdin=b""):
    return subprocess.run([*EMULATOR, PROGRAM, *args], input=stdin, capture_output=True, check=False)


class Identify(unittest.TestCase):
    def test_arguments_one_line_each_and_status_1_on_a_rejection(self):
        result = run("identify", "88.5", "DB59.DBX087.4", "%DB59.DBW79", "DB60.DBX1.0")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(
            result.stdout.decode("utf-8").split("\n"),
            [
                "DB59.DBX88.5\tHBF-Statusanzeige: Störung",
                "DB59.DBX87.4\tBewegung (+) ausgelöst (grosser Pfeil)",
                "DB59.DBW79\tEinrichtzeile BCD-codiert (DB59.DBW79)",
                "-\tdata block DB60 is not DB59; only DB59 addresses are understood",
                "",
            ],
        )
        self.assertIn("1 of the 4 addresses was not understood", result.stderr.decode("utf-8"))

    def test_standard_input_with_crlf_and_blank_lines(self):
        stdin = b"88.5\r\n\r\n   \n89\r\ndb59,dw1006\n%DB59.DBX130.0:BOOL"
        result = run("identify", stdin=stdin)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(
            result.stdout.decode("utf-8").splitlines(),
            [
                "DB59.DBX88.5\tHBF-Statusanzeige: Störung",
                "DB59.DBX89.0\tHBF-Statusanzeige: Teilbearbeitung",
                "DB59.DBD1006\tGesamtzähler Werkstücke (DB59.DBD1006)",
                "DB59.DBX130.0\tEinrichtbild1 -> Endlagen",
            ],
        )

    def test_standard_input_rejection_sets_status_1(self):
        result = run("identify", stdin=b"88.5\n88.8\nDB59.DBX88.\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(
            result.stdout.decode("utf-8").splitlines()[1:],
            ["-\tFehleingabe (Bits nur von 0...7)", "-\tmissing bit number after the point"],
        )

    def test_json_nulls_and_escaping(self):
        result = run("identify", "--json", "58.01", 'M"\\', "--", "-5")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(
            json.loads(result.stdout.decode("utf-8")),
            [
                {"input": "58.01", "address": "DB59.DBX58.1",
                 "meaning": "Rücksetzen Tageszähler (QXB->KST)", "error": None},
                {"input": 'M"\\', "address": None, "meaning": None,
                 "error": "area M is not data block DB59; only DB59 addresses are understood"},
                {"input": "-5", "address": None, "meaning": "unbekannt", "error": None},
            ],
        )

    def test_byte_order_mark_of_a_windows_editor_is_skipped(self):
        result = run("identify", stdin=b"\xef\xbb\xbf88.5\r\n89\r\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode("utf-8").splitlines(),
                         ["DB59.DBX88.5\tHBF-Statusanzeige: Störung",
                          "DB59.DBX89.0\tHBF-Statusanzeige: Teilbearbeitung"])

    def test_formats_carry_the_same_answers(self):
        inputs = ["88.5", "DB59,INT79", "DB59.DBX88.8", "-5.0", 'a,"b']
        stdin = "\n".join(inputs).encode("utf-8")
        tsv = run("identify", stdin=stdin)
        self.assertEqual(run("identify", "--format", "tsv", stdin=stdin).stdout, tsv.stdout)
        as_json = run("identify", "--format=json", stdin=stdin)
        self.assertEqual(run("identify", "--json", stdin=stdin).stdout, as_json.stdout)
        as_csv = run("identify", "--format", "csv", stdin=stdin)
        self.assertEqual([tsv.returncode, as_json.returncode, as_csv.returncode], [1, 1, 1])
        self.assertIn(b"\r\n", as_csv.stdout)
        rows = list(csv.DictReader(io.StringIO(as_csv.stdout.decode("utf-8"), newline=""), strict=True))
        objects = json.loads(as_json.stdout.decode("utf-8"))
        self.assertEqual(rows, [{key: value or "" for key, value in o.items()} for o in objects])
        self.assertEqual([o["input"] for o in objects], inputs)
        for line, o in zip(tsv.stdout.decode("utf-8").splitlines(), objects):
            self.assertEqual(line, f"{o['address'] or '-'}\t{o['meaning'] or o['error']}")
        self.assertEqual(objects[3], {"input": "-5.0", "address": None, "meaning": "unbekannt", "error": None})
        self.assertEqual(run("identify", "--format", "xml").returncode, 2)

    def test_standard_input_is_answered_line_by_line_as_it_arrives(self):
        # The way of tail -f: the next line is written only after the answer
        # to the previous one has been read back.
        process = subprocess.Popen([*EMULATOR, PROGRAM, "identify"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        watchdog = threading.Timer(20, process.kill)
        watchdog.start()
        try:
            for line, answer in [(b"88.5\n", "DB59.DBX88.5\tHBF-Statusanzeige: Störung\n"),
                                 (b"DB59,REAL1006\r\n", "DB59.DBD1006\tGesamtzähler Werkstücke (DB59.DBD1006)\n"),
                                 (b"88", ""), (b".8\n", "-\tFehleingabe (Bits nur von 0...7)\n")]:
                process.stdin.write(line)
                process.stdin.flush()
                if answer:
                    self.assertEqual(process.stdout.readline().decode("utf-8"), answer)
            process.stdin.close()
            self.assertEqual(process.wait(), 1)
            self.assertEqual(process.stdout.read(), b"")
        finally:
            watchdog.cancel()
            process.kill()
            process.wait()
            process.stdout.close()
            process.stderr.close()

    def test_ranges_are_named_by_their_any_pointer(self):
        result = run("identify", "--format", "csv", "%DB59:1010:INT[3]", "DB59.262,x0,0")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(
            list(csv.reader(io.StringIO(result.stdout.decode("utf-8"), newline=""), strict=True))[1:],
            [["%DB59:1010:INT[3]", "P#DB59.DBX1010.0 INT 3", "Gesamtzähler NIO (DB59.DBW1010); "
              "Tageszähler gesamt (DB59.DBW1012); Tageszähler NIO (DB59.DBW1014)", ""],
             ["DB59.262,x0,0", "", "", "a count of 0 names no element; the count must be at least 1"]])

    def test_json_of_empty_input_is_an_empty_array(self):
        result = run("identify", "--json", stdin=b"\n")
        self.assertEqual((result.returncode, json.loads(result.stdout)), (0, []))


class Map(unittest.TestCase):
    def test_csv_parses_with_crlf_rows(self):
        result = run("map")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.count(b"\n"), MAP_ROWS + 1)
        self.assertEqual(result.stdout.count(b"\r\n"), MAP_ROWS + 1)
        text = result.stdout.decode("utf-8")
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
        self.assertEqual(rows[0], COLUMNS)
        self.assertEqual(len(rows), MAP_ROWS + 1)
        self.assertTrue(all(len(row) == len(COLUMNS) for row in rows))
        self.assertEqual(
            rows[1],
            ["Einrichtbild 1", "Gruppe 1 / Bewegung 1 / Endlage -", "DB59.DBX130.0", "BOOL", "101",
             "Einrichtbild1 -> Endlagen"],
        )
        for row in rows[1:]:
            if row[3] == "BOOL":
                self.assertNotEqual(row[5], "unbekannt", row)

    def test_every_address_identifies_to_its_meaning(self):
        rows = list(csv.DictReader(io.StringIO(run("map").stdout.decode("utf-8"), newline="")))
        stdin = "\n".join(row["address"] for row in rows).encode("utf-8")
        identified = run("identify", stdin=stdin)
        self.assertEqual(identified.returncode, 0, identified.stderr)
        self.assertEqual(
            identified.stdout.decode("utf-8").splitlines(),
            [f"{row['address']}\t{row['meaning']}" for row in rows],
        )

    def test_json_and_tsv_match_csv_in_tia_notation(self):
        csv_rows = list(csv.DictReader(
            io.StringIO(run("map", "--notation", "tia").stdout.decode("utf-8"), newline="")))
        json_rows = json.loads(run("map", "--format=json", "--notation=tia").stdout.decode("utf-8"))
        tsv_lines = run("map", "--format", "tsv", "--notation", "tia").stdout.decode("utf-8").splitlines()
        self.assertEqual(csv_rows[0]["address"], "%DB59.DBX130.0")
        self.assertEqual(len(json_rows), MAP_ROWS)
        for csv_row, json_row in zip(csv_rows, json_rows):
            line = csv_row["setup_line"]
            self.assertEqual(json_row, {**csv_row, "setup_line": int(line) if line else None})
        self.assertEqual(tsv_lines[0].split("\t"), COLUMNS)
        self.assertEqual([line.split("\t") for line in tsv_lines[1:]],
                         [list(row.values()) for row in csv_rows])


def map_rows():
    return list(csv.DictReader(io.StringIO(run("map", "--format", "csv").stdout.decode("utf-8"), newline="")))


def tag_table(rows, separator=","):
    out = io.StringIO(newline="")
    writer = csv.writer(out, delimiter=separator, lineterminator="\r\n")
    writer.writerow(["Name", "Address", "Comment"])
    for row in rows:
        writer.writerow([f"{row['screen']} / {row['item']}", row["address"], row["meaning"]])
    return out.getvalue()


class Annotate(unittest.TestCase):
    def test_windows_1252_semicolon_table_comes_back_byte_identical_plus_two_columns(self):
        rows = map_rows()
        table = tag_table(rows, ";").encode("cp1252")
        self.assertIn("Störung".encode("cp1252"), table)
        result = run("annotate", "-", stdin=table)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"")
        original = table.split(b"\r\n")
        annotated = result.stdout.split(b"\r\n")
        self.assertEqual(len(annotated), len(original))
        self.assertEqual(annotated[0], original[0] + b";DB59 address;DB59 meaning")
        for before, after, row in zip(original[1:], annotated[1:], rows):
            address, meaning = row["address"], row["meaning"]
            cell = f'"{meaning}"' if ";" in meaning else meaning
            self.assertEqual(after, before + f";{address};{cell}".encode("cp1252"))

    def test_file_operand_and_its_name_in_reports(self):
        import tempfile
        with tempfile.TemporaryDirectory() as directory:
            path = f"{directory}/tags.csv"
            with open(path, "wb") as file:
                file.write(b"Address\n88.5\nDB59.DBW79.1\n")
            result = run("annotate", path)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"Address,DB59 address,DB59 meaning\n"
                                        b"88.5,DB59.DBX88.5,HBF-Statusanzeige: St\xc3\xb6rung\nDB59.DBW79.1,,\n")
        self.assertIn(f"{path}:3: DB59.DBW79.1: a word address takes no bit number",
                      result.stderr.decode("utf-8"))


class Coverage(unittest.TestCase):
    def test_the_map_as_a_tag_table_covers_every_item(self):
        result = run("coverage", "-", stdin=tag_table(map_rows()).encode("utf-8"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"finding,screen,item,address,setup_line,tag_line,tag_address\r\n")
        self.assertEqual(result.stderr.decode("utf-8"),
                         f"tavrino-cli: {MAP_ROWS} panel items, {MAP_ROWS} covered, 0 not covered; 0 tags cover "
                         "only part of an item, 0 tags in DB59 address nothing the panel uses.\n")

    def test_ten_rows_removed_are_exactly_the_ten_uncovered_items(self):
        rows = map_rows()
        removed = random.Random(12).sample(range(len(rows)), 10)
        kept = [row for i, row in enumerate(rows) if i not in removed]
        result = run("coverage", "--format", "json", "-", stdin=tag_table(kept).encode("utf-8"))
        self.assertEqual(result.returncode, 1, result.stderr)
        report = json.loads(result.stdout.decode("utf-8"))
        expected = [{"finding": "uncovered", "screen": rows[i]["screen"], "item": rows[i]["item"],
                     "address": rows[i]["address"],
                     "setup_line": int(rows[i]["setup_line"]) if rows[i]["setup_line"] else None,
                     "tag_line": None, "tag_address": None} for i in sorted(removed)]
        self.assertEqual(report["findings"], expected)
        self.assertEqual(report["summary"], {"items": MAP_ROWS, "covered": MAP_ROWS - 10, "uncovered": 10,
                                             "partial_tags": 0, "unused_tags": 0})
        tsv = run("coverage", "--format", "tsv", "-", stdin=tag_table(kept).encode("utf-8"))
        self.assertEqual([line.split("\t")[3] for line in tsv.stdout.decode("utf-8").splitlines()[1:]],
                         [rows[i]["address"] for i in sorted(removed)])

    def test_word_tags_cover_bits_and_a_byte_covers_half_the_setup_word(self):
        table = ("Name\tAddress\n" + "".join(f"Setup {b}\tDB59,DW{b}\n" for b in range(130, 194, 4)) +
                 "Low\tDB59,B79\nStatus\t%DB59.DBX88.5:BOOL\n")
        result = run("coverage", "--format", "csv", "-", stdin=table.encode("utf-8"))
        self.assertEqual(result.returncode, 1)
        findings = list(csv.DictReader(io.StringIO(result.stdout.decode("utf-8"), newline="")))
        uncovered = {f["address"] for f in findings if f["finding"] == "uncovered"}
        self.assertFalse(any(a.startswith("DB59.DBX1") and 130 <= int(a[8:].split(".")[0]) <= 193
                             for a in uncovered))
        self.assertIn("DB59.DBX198.0", uncovered)
        self.assertEqual([(f["finding"], f["tag_line"], f["tag_address"], f["address"]) for f in findings
                          if f["finding"] != "uncovered"],
                         [("partial", "18", "DB59.DBB79", "DB59.DBW79")])


    def test_a_gateway_reading_all_faults_as_one_range_covers_them(self):
        example = Path(__file__).resolve().parents[2] / "docs" / "examples" / "gateway-tags.csv"
        result = run("coverage", "--format", "json", str(example))
        self.assertEqual(result.returncode, 1, result.stderr)
        report = json.loads(result.stdout.decode("utf-8"))
        uncovered = [f for f in report["findings"] if f["finding"] == "uncovered"]
        self.assertEqual([f for f in uncovered if f["screen"] == "Störungen"], [])
        self.assertIn({"finding": "uncovered", "screen": "Meldungen", "item": "Meldung 1",
                       "address": "DB59.DBX126.0", "setup_line": None, "tag_line": None, "tag_address": None},
                      uncovered)
        self.assertEqual(report["summary"], {"items": MAP_ROWS, "covered": 264, "uncovered": MAP_ROWS - 264,
                                             "partial_tags": 0, "unused_tags": 0})
        self.assertEqual(len(uncovered), MAP_ROWS - 264)
        # A range that cuts an item is partial over it, printed as its ANY pointer.
        partial = run("coverage", "--format", "tsv", "-", stdin=b"Address\nP#DB59.DBX1008.0 BYTE 4\n")
        self.assertIn("partial\tWerkstückzähler\tGesamtzähler Werkstücke\tDB59.DBD1006\t\t2\t"
                      "P#DB59.DBX1008.0 BYTE 4", partial.stdout.decode("utf-8").splitlines())


EXAMPLES = Path(__file__).resolve().parents[2] / "docs" / "examples"


class Xref(unittest.TestCase):
    def test_example_program_in_csv_and_json(self):
        files = [str(EXAMPLES / "panel.awl"), str(EXAMPLES / "panel.scl")]
        result = run("xref", *files)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.decode("utf-8"), "tavrino-cli: 23 accesses to DB59 in 2 files, 1 unresolved, "
                         "1 bit written twice, 0 writes to panel inputs.\n")
        rows = list(csv.DictReader(io.StringIO(result.stdout.decode("utf-8"), newline="")))
        self.assertEqual(list(rows[0]), ["file", "line", "block", "access", "address", "screen", "item", "meaning",
                                         "reason"])
        places = [(files.index(r["file"]), int(r["line"])) for r in rows]
        self.assertEqual(places, sorted(places), "file and line order")
        self.assertEqual([(r["line"], r["access"], r["address"]) for r in rows if r["address"] == "DB59.DBX262.0"],
                         [("16", "write", "DB59.DBX262.0"), ("24", "write", "DB59.DBX262.0")])
        self.assertEqual([(r["file"], r["line"]) for r in rows if r["access"] == "unresolved"], [(files[1], "22")])
        self.assertFalse(any("DB60" in r["address"] for r in rows))
        as_json = json.loads(run("xref", "--format", "json", *files).stdout.decode("utf-8"))
        self.assertEqual([{k: v or "" for k, v in row.items()} for row in as_json],
                         [{**r, "line": int(r["line"])} for r in rows])

    def addresses_through_declaration(self, dialect, name, program):
        """The address column of xref over `program`, with the declaration
        that source writes in `dialect` among the files."""
        with tempfile.TemporaryDirectory() as directory:
            declaration = Path(directory, name)
            declaration.write_bytes(run("source", "--dialect", dialect).stdout)
            result = run("xref", "--format", "tsv", "--db59", "QXB", str(declaration), "-",
                         stdin=program.encode("utf-8"))
            self.assertEqual(result.returncode, 0, result.stderr)
            return [line.split("\t")[4] for line in result.stdout.decode("utf-8").splitlines()[1:]]

    def test_members_named_by_the_written_declaration_resolve_to_their_addresses(self):
        program = ("FUNCTION FC 1 : VOID\nBEGIN\nU \"QXB\".Endlagen.Gruppe[3].F03_Minus\n"
                   "= \"QXB\".Einschaltbedingungen.B48_Minus\nL \"QXB\".Gesamtzaehler\n"
                   "U \"QXB\".HBF_Stoerung\nL \"QXB\".Einrichtzeile_79\nEND_FUNCTION\n")
        expected = ["DB59.DBX138.4", "DB59.DBX1791.7", "DB59.DBD1006", "DB59.DBX88.5", "DB59.DBB79"]
        for dialect, name in [("step7", "DB59.awl"), ("tia", "QXB.db")]:
            with self.subTest(dialect=dialect):
                self.assertEqual(self.addresses_through_declaration(dialect, name, program), expected)

    def test_the_members_that_map_names_resolve_to_the_items_addresses_in_both_dialects(self):
        rows = list(csv.DictReader(io.StringIO(run("map", "--member").stdout.decode("utf-8"), newline="")))
        self.assertEqual(len(rows), MAP_ROWS)
        self.assertEqual(list(rows[0]), COLUMNS + ["member"])
        members = [(row["address"], path) for row in rows for path in row["member"].split("; ")]
        self.assertIn(("DB59.DBW79", "Einrichtzeile_80"), members)
        program = "FUNCTION FC 1 : VOID\nBEGIN\n" + "".join(f'L "QXB".{path}\n' for _, path in members) + \
                  "END_FUNCTION\n"
        # A word at an odd byte is declared as its bytes, one member each.
        expected = [row["address"] if "; " not in row["member"] else
                    f"DB59.DBB{int(row['address'].split('.')[1][3:]) + k}"
                    for row in rows for k in range(len(row["member"].split("; ")))]
        for dialect, name in [("step7", "DB59.awl"), ("tia", "QXB.db")]:
            with self.subTest(dialect=dialect):
                self.assertEqual(self.addresses_through_declaration(dialect, name, program), expected)

    def test_standard_input_and_a_file_that_is_no_source(self):
        with tempfile.TemporaryDirectory() as directory:
            table = Path(directory, "tags.csv")
            table.write_text("Name,Address\nFault,DB59.DBX262.0\n")
            result = run("xref", "--format", "tsv", "-", str(table), stdin=b"L DB59.DBW 79\r\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode("utf-8").splitlines()[1].split("\t")[:5],
                         ["-", "1", "", "read", "DB59.DBW79"])
        self.assertIn("tags.csv: neither STL nor SCL; not read.", result.stderr.decode("utf-8"))


    @unittest.skipIf(EMULATOR or os.name != "posix", "needs a FIFO")
    def test_a_fifo_is_read_once_also_when_db59_reads_the_declarations_first(self):
        program = b'FUNCTION FC 1 : VOID\nBEGIN\nU "QXB".HBF_Stoerung\nEND_FUNCTION\n'
        with tempfile.TemporaryDirectory() as directory:
            declaration = Path(directory, "QXB.db")
            declaration.write_bytes(run("source", "--dialect", "tia").stdout)
            fifo = Path(directory, "program.awl")
            os.mkfifo(fifo)
            # The writer blocks until the program opens the FIFO, once.
            writer = threading.Thread(target=fifo.write_bytes, args=(program,), daemon=True)
            writer.start()
            result = subprocess.run([PROGRAM, "xref", "--format", "tsv", "--db59", "QXB", str(declaration), str(fifo)],
                                    capture_output=True, timeout=20, check=False)
            writer.join(5)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([line.split("\t")[:5] for line in result.stdout.decode("utf-8").splitlines()[1:]],
                         [[str(fifo), "3", "FC 1", "read", "DB59.DBX88.5"]])

    @unittest.skipIf(EMULATOR or resource is None, "needs a limit of open files")
    def test_more_files_than_the_process_may_open(self):
        limit = lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (24, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
        with tempfile.TemporaryDirectory() as directory:
            files = []
            for i in range(60):
                files.append(Path(directory, f"fc{i}.awl"))
                files[-1].write_bytes(b'L "QXB".Gesamtzaehler\n' if i == 0 else f"L DB59.DBW {2 * i}\n".encode())
            declaration = Path(directory, "DB59.awl")
            declaration.write_bytes(run("source").stdout)
            for args in [[], ["--db59", "QXB"]]:
                with self.subTest(args=args):
                    result = subprocess.run([PROGRAM, "xref", "--format", "tsv", *args, *map(str, files),
                                             str(declaration)], capture_output=True, preexec_fn=limit, check=False)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    # The member of the first file is placed by the declaration in the last.
                    self.assertEqual(result.stderr.decode("utf-8"),
                                     f"tavrino-cli: {60 if args else 59} accesses to DB59 in 61 files, 0 unresolved, "
                                     "0 bits written twice, 0 writes to panel inputs.\n")


class StationProject(unittest.TestCase):
    """station40/ is a station's program as its engineers keep it: a STEP 7
    export in Windows-1252 with a line of free text above it, an SCL source
    from TIA Portal, a listing copied out of the German editor and the
    declaration of DB59 with empty header fields. coverage of the folder
    (and of one of its files once more) must list exactly the findings that
    station40/FINDINGS.md explains line by line."""

    def test_coverage_lists_the_findings_explained_and_no_other(self):
        here = Path(__file__).resolve().parent
        result = subprocess.run([*EMULATOR, Path(PROGRAM).resolve(), "coverage", "--db59", "Bedienfeld_Stör",
                                 "station40", str(Path("station40", "Bedienfeld.awl"))],
                                cwd=here, capture_output=True, check=False)
        self.assertEqual(result.returncode, 1, result.stderr)
        rows = result.stdout.decode("utf-8").replace("\\", "/").splitlines()
        expected = (here / "station40" / "coverage.expected").read_text(encoding="utf-8").splitlines()
        self.assertEqual(rows, expected)
        self.assertEqual(result.stderr.decode("utf-8").replace("\\", "/").splitlines(), [
            "tavrino-cli: station40/Bedienfeld.awl:1: free text before the first block; skipped.",
            "tavrino-cli: 1472 panel items, 1440 covered, 32 not covered; 0 tags cover only part of an item, "
            "1 tag in DB59 addresses nothing the panel uses, 1 bit written twice, 1 write to a panel input, "
            "2 unresolved.",
        ])


class CoverageOfPrograms(unittest.TestCase):
    def test_example_program_with_the_map_as_tag_table(self):
        # The map covers every item; the program adds what only it can show.
        result = run("coverage", "--format", "json", "-", str(EXAMPLES / "panel.awl"), str(EXAMPLES / "panel.scl"),
                     stdin=tag_table(map_rows()).encode("utf-8"))
        self.assertEqual(result.returncode, 0, result.stderr)
        findings = json.loads(result.stdout.decode("utf-8"))["findings"]
        awl, scl = str(EXAMPLES / "panel.awl"), str(EXAMPLES / "panel.scl")
        # DB59.DBX78.0 and DBX87.4/87.5 are named areas without items: no finding.
        self.assertEqual([(f["finding"], f["file"], f["tag_line"], f["tag_address"]) for f in findings], [
            ("written-twice", awl, 16, "DB59.DBX262.0"), ("written-twice", awl, 24, "DB59.DBX262.0"),
            ("unresolved", scl, 22, None)])
        self.assertEqual(findings[0]["item"], "Störung 1")


class Texts(unittest.TestCase):
    # CR LF line ends, Windows-1252 bytes, a quote, a comma and a tab inside a
    # value, a line without a blank, and no final line feed.
    N1 = b'K1 "Text 1"\r\nK2 "A 4"\r\nK\xe4 "\x80, ""q""\tx"\r\nnoblank"v"\r\nK3 "last"'
    ROWS = [["K1 ", "Text 1"], ["K2 ", "A 4"], ["K\u00e4 ", '\u20ac, ""q""\tx'], ["", "v"], ["K3 ", "last"]]

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        Path(self.directory.name, "N1.txt").write_bytes(self.N1)

    def texts(self, *args):
        return subprocess.run([*EMULATOR, Path(PROGRAM).resolve(), "texts", *args], cwd=self.directory.name,
                              capture_output=True, check=False)

    def test_csv_tsv_and_json_of_n1_txt(self):
        result = self.texts()
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = list(csv.reader(io.StringIO(result.stdout.decode("utf-8"), newline=""), strict=True))
        self.assertEqual(rows, [["key", "value"]] + self.ROWS)
        self.assertEqual(json.loads(self.texts("--format", "json").stdout.decode("utf-8")),
                         [{"key": key, "value": value} for key, value in self.ROWS])
        tsv = self.texts("N1.txt", "--format=tsv").stdout.decode("utf-8").split("\n")
        self.assertEqual(tsv[3], "K\u00e4 \t\u20ac, \"\"q\"\" x")
        self.assertEqual(len(tsv), 7)

    def test_get_prints_the_value_of_the_key_with_its_blank(self):
        found = self.texts("--get", "K3 ")
        self.assertEqual((found.returncode, found.stdout), (0, b"last\n"))
        self.assertEqual(self.texts("--get=K\u00e4 ").stdout.decode("utf-8"), '\u20ac, ""q""\tx\n')
        self.assertEqual(self.texts("--get", "").stdout, b"v\n")
        missing = self.texts("--get", "K1")
        self.assertEqual((missing.returncode, missing.stdout), (1, b""))
        self.assertIn("keys end with their blank: 'K1 '", missing.stderr.decode("utf-8"))

    def test_unreadable_file_exits_1_and_bad_usage_2(self):
        for args in [["missing.txt"], ["."]]:
            with self.subTest(args=args):
                result = self.texts(*args)
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertTrue(result.stderr.startswith(b"tavrino-cli: error: cannot "), result.stderr)
        for args in [["--format", "xml"], ["--get"], ["a", "b"], ["--get", "K1 ", "--format", "csv"], ["-x"]]:
            with self.subTest(args=args):
                self.assertEqual(self.texts(*args).returncode, 2)


class Source(unittest.TestCase):
    def test_both_dialects_write_the_block(self):
        step7 = run("source")
        self.assertEqual((step7.returncode, step7.stderr), (0, b""))
        text = step7.stdout.decode("ascii")
        self.assertTrue(text.startswith("DATA_BLOCK DB 59\nTITLE =QXB\n//"), text[:60])
        self.assertTrue(text.endswith("  END_STRUCT ;\nBEGIN\nEND_DATA_BLOCK\n"))
        self.assertRegex(text, r"\n   HBF_Stoerung : BOOL ; +// DB59\.DBX88\.5 HBF-Statusanzeige: Stoerung\n")
        self.assertEqual(run("source", "--dialect=step7").stdout, step7.stdout)
        tia = run("source", "--dialect", "tia", "--name", "Station 1")
        self.assertEqual((tia.returncode, tia.stderr), (0, b""))
        self.assertTrue(tia.stdout.startswith(b'DATA_BLOCK "Station 1"\n{ S7_Optimized_Access := \'FALSE\' }\n'
                                              b"VERSION : 0.1\nNON_RETAIN\n"), tia.stdout[:80])
        self.assertTrue(tia.stdout.endswith(b"BEGIN\n\nEND_DATA_BLOCK\n"))

    @unittest.skipIf(EMULATOR or not os.path.exists("/dev/full"), "needs /dev/full")
    def test_output_that_cannot_be_written_exits_1(self):
        for args in [["source"], ["--help"], ["--version"], ["--commands"]]:
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                result = subprocess.run([PROGRAM, *args], stdout=full, stderr=subprocess.PIPE, check=False)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, b"tavrino-cli: error: could not write the output.\n")


class CommandLine(unittest.TestCase):
    def test_usage_errors_exit_2_with_a_message_and_no_output(self):
        for args in [[], ["frobnicate"], ["--frobnicate"], ["identify", "--csv"], ["annotate"],
                     ["coverage", "-", "--format"], ["annotate", "/nonexistent.csv"],
                     ["map", "--format", "xml"], ["map", "--notation"], ["map", "extra"],
                     ["source", "--dialect", "scl"], ["source", "--name", ""], ["source", "--name", 'Q"XB'],
                     ["source", "--name", "Q\nXB"], ["source", "--dialect", "tia", "--name", "x" * 129],
                     ["source", "db59.awl"], ["xref"],
                     ["xref", "/nonexistent.awl"]]:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertTrue(result.stderr.decode("utf-8").startswith("tavrino-cli: error: "))

    def test_help_and_version(self):
        self.assertEqual(run("--version").stdout, b"tavrino-cli V1.1\n")
        for args in [["--help"], ["-h"], ["map", "--help"], ["annotate", "-h"], ["coverage", "--help"],
                     ["source", "--help"], ["xref", "--help"]]:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 0)
                self.assertTrue(result.stdout.startswith(b"Usage: tavrino-cli"))


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
