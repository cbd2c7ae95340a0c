"""scenefile validate's reports, directories and workers, and scenefile schema, checked with
readers of each format: python3's json and xml modules, jsonschema for the schema."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import jsonschema

SCENEFILE = os.environ["SCENEFILE"]
ROOT = os.environ["PROJECT_SOURCE_DIR"]
DATA = os.path.join(ROOT, "tests", "data")

# What a schema can express of the reader's refusals: the JSON kind and the bounds of numbers.
SCHEMA_CODES = {"wrong-kind", "bad-hex-float", "not-finite", "out-of-bounds", "negative"}


def run(*arguments):
    return subprocess.run([SCENEFILE, *arguments], capture_output=True, timeout=120)


def without_comments(text):
    """The document with its // and /* */ comments blanked, strings kept."""
    return re.sub(r'"(?:\\.|[^"\\])*"|//[^\n]*|/\*.*?\*/',
                  lambda m: m.group(0) if m.group(0).startswith('"') else " ", text, flags=re.S)


def load_document(path):
    # Names may hold any bytes; they stay apart as lone surrogates.
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        return json.loads(without_comments(f.read()))


def resolve(document, pointer):
    """The value at an RFC 6901 pointer; KeyError or IndexError when there is none."""
    value = document
    if pointer == "":
        return value
    for token in pointer.split("/")[1:]:
        token = token.replace("~1", "/").replace("~0", "~")
        value = value[int(token)] if isinstance(value, list) else value[token]
    return value


def corpus(name):
    folder = os.path.join(DATA, name)
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".json"))


class Reports(unittest.TestCase):
    folders = [os.path.join(DATA, name) for name in ("golden", "warnings", "bad")]

    def report(self, form, *extra):
        result = run("validate", "--report", form, *self.folders, *extra)
        self.assertEqual(result.returncode, 1, result.stderr)  # the bad corpus fails, as in text
        return result.stdout

    def test_json_report_places_every_problem_by_line_and_pointer(self):
        report = json.loads(self.report("json"))
        files = report["files"]
        self.assertEqual(len(files), sum(len(corpus(n)) for n in ("golden", "warnings", "bad")))
        problems = 0
        for entry in files:
            name = os.path.basename(os.path.dirname(entry["path"]))
            self.assertEqual(entry["valid"], name != "bad", entry["path"])
            document = None
            for problem in entry["problems"]:
                problems += 1
                self.assertEqual(set(problem), {"code", "severity", "line", "column", "path", "pointer", "message"})
                self.assertRegex(problem["code"], r"^[a-z0-9]+(-[a-z0-9]+)*$")
                self.assertEqual(problem["severity"], "error" if name == "bad" else "warning")
                if problem["line"] is not None:
                    self.assertGreaterEqual(problem["line"], 1)
                    self.assertGreaterEqual(problem["column"], 1)
                # The pointer spells the same place as the element path (where no key needs escapes).
                if re.fullmatch(r"[A-Za-z0-9_\-.\[\]]*", problem["path"]):
                    path_pointer = "".join(
                        "/" + part for part in re.split(r"[.\[\]]+", problem["path"]) if part)
                    self.assertEqual(problem["pointer"], path_pointer, problem)
                if problem["code"] in ("wrong-kind", "out-of-bounds", "negative", "bad-hex-float"):
                    document = document or load_document(entry["path"])
                    resolve(document, problem["pointer"])  # the value refused is there
        totals = report["summary"]
        self.assertEqual(totals["files"], len(files))
        self.assertEqual(totals["errors"] + totals["warnings"], problems)
        self.assertGreater(totals["errors"], 0)
        self.assertGreater(totals["warnings"], 0)

    def test_every_code_is_in_a_documented_table(self):
        with open(os.path.join(ROOT, "docs", "format.md"), encoding="utf-8") as f:
            errors = set(re.findall(r"^\| `([a-z-]+)` \|", f.read().split("## Problem codes")[1], re.M))
        with open(os.path.join(ROOT, "docs", "scene-warnings.md"), encoding="utf-8") as f:
            warnings = f.read()
        for entry in json.loads(self.report("json"))["files"]:
            for problem in entry["problems"]:
                if problem["severity"] == "error":
                    self.assertIn(problem["code"], errors)
                else:
                    self.assertIn("`" + problem["code"] + "`", warnings)

    def test_junit_report_has_a_case_per_file_and_a_failure_per_bad_one(self):
        suites = ElementTree.fromstring(self.report("junit"))
        self.assertEqual(suites.tag, "testsuites")
        cases = suites.findall("./testsuite/testcase")
        bad = corpus("bad")
        self.assertEqual(int(suites.get("tests")), len(cases))
        self.assertEqual(int(suites.get("failures")), len(bad))
        failed = {case.get("name") for case in cases if case.find("failure") is not None}
        self.assertEqual(failed, set(bad))
        for case in cases:
            failure = case.find("failure")
            if failure is not None:
                self.assertTrue(failure.get("type") and failure.get("message") and failure.text)
        warned = [case for case in cases if case.find("system-out") is not None]
        self.assertEqual(len(warned), len(corpus("warnings")) - sum(
            1 for p in corpus("warnings") if not json.loads(run("validate", "--report", "json", p).stdout)
            ["files"][0]["problems"]))

    def test_sarif_report_has_the_structure_of_sarif_2_1_0(self):
        # The standard's schema is not at hand: its required members are checked here instead.
        sarif = json.loads(self.report("sarif"))
        self.assertEqual(sarif["version"], "2.1.0")
        self.assertEqual(len(sarif["runs"]), 1)
        run_ = sarif["runs"][0]
        driver = run_["tool"]["driver"]
        self.assertEqual(driver["name"], "scenefile")
        rule_ids = [rule["id"] for rule in driver["rules"]]
        self.assertEqual(len(rule_ids), len(set(rule_ids)))
        results = run_["results"]
        self.assertGreater(len(results), 0)
        for result in results:
            self.assertIn(result["level"], ("error", "warning"))
            self.assertEqual(rule_ids[result["ruleIndex"]], result["ruleId"])
            self.assertIsInstance(result["message"]["text"], str)
            (location,) = result["locations"]
            physical = location["physicalLocation"]
            uri = physical["artifactLocation"]["uri"]
            self.assertRegex(uri, r"^file:///[A-Za-z0-9\-._~/%]+$")
            if "region" in physical:
                self.assertGreaterEqual(physical["region"]["startLine"], 1)
                self.assertGreaterEqual(physical["region"]["startColumn"], 1)
            self.assertIsInstance(result["properties"]["jsonPointer"], str)

    def test_exit_statuses_are_those_of_the_text(self):
        for path in (os.path.join(DATA, "golden"), os.path.join(DATA, "warnings")):
            for form in ("json", "junit", "sarif"):
                self.assertEqual(run("validate", "--report", form, path).returncode, 0)
                self.assertEqual(run("validate", "--strict", "--report", form, path).returncode,
                                 0 if path.endswith("golden") else 1)


class Escaping(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_specials_and_controls_in_names_and_keys_make_valid_reports(self):
        name = os.path.join(self.folder, 'a"b<&>\'\x01\tc\\d é.json')
        with open(name, "wb") as f:
            f.write(b'{"body": [{"type": 2, "k\\u0001\\"<&>\\n\\u00e9\xff": 1, "angle": "zz"}]}')
        for form in ("json", "sarif", "junit"):
            result = run("validate", "--report", form, name)
            self.assertEqual(result.returncode, 1)
            text = result.stdout.decode("utf-8")  # valid UTF-8 whatever the input
            self.assertNotRegex(text, "[\x00-\x08\x0b\x0c\x0e-\x1f]")
            if form == "junit":
                case = ElementTree.fromstring(text).find("./testsuite/testcase")
                self.assertEqual(case.get("name"), name.replace("\x01", "\\u0001"))
                self.assertIn("bad-hex-float", case.find("failure").get("type"))
            elif form == "json":
                entry = json.loads(text)["files"][0]
                self.assertEqual(entry["path"], name)
                self.assertEqual([p["code"] for p in entry["problems"]], ["bad-hex-float"])
            else:
                self.assertIn("%22", json.loads(text)["runs"][0]["results"][0]["locations"][0]
                              ["physicalLocation"]["artifactLocation"]["uri"])


    def test_a_pointer_escapes_slash_and_tilde(self):
        name = os.path.join(self.folder, "keys.json")
        with open(name, "w") as f:
            f.write('{"body": [{"type": 0, "fixture": [{"a/b~c": 1, "circle": {"radius": 1}}]}]}')
        (entry,) = json.loads(run("validate", "--report", "json", name).stdout)["files"]
        pointers = [p["pointer"] for p in entry["problems"] if p["code"] == "unknown-member"]
        self.assertEqual(pointers, ["/body/0/fixture/0/a~1b~0c"])
        self.assertEqual(resolve(load_document(name), pointers[0]), 1)


class Directories(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        good = os.path.join(DATA, "golden", "joint_weld.json")
        for i in (3, 1, 2):
            os.makedirs(os.path.join(self.folder, "sub%d" % i))
            shutil.copy(good, os.path.join(self.folder, "sub%d" % i, "level%d.json" % i))
        shutil.copy(os.path.join(DATA, "bad", "bad_hex.json"), os.path.join(self.folder, "b.json"))
        with open(os.path.join(self.folder, "notes.txt"), "w") as f:
            f.write("not a scene")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_files_in_sorted_order_then_a_summary_the_same_with_any_workers(self):
        outputs = [run("validate", "-j", str(n), self.folder) for n in (1, 2, 8)]
        for result in outputs:
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout, outputs[0].stdout)
        lines = outputs[0].stdout.decode().splitlines()
        named = [line.split(":")[0] for line in lines[:-1]]
        self.assertEqual(named, sorted(named))
        self.assertEqual(len(named), 4)
        self.assertEqual(lines[-1], "4 files, 1 error, 0 warnings")

    def test_an_unreadable_file_among_many_is_a_problem_of_its_own(self):
        os.symlink(os.path.join(self.folder, "gone"), os.path.join(self.folder, "c.json"))
        result = run("validate", "--report", "json", self.folder)
        self.assertEqual(result.returncode, 1)
        files = json.loads(result.stdout)["files"]
        self.assertEqual(len(files), 5)
        (gone,) = [f for f in files if f["path"].endswith("c.json")]
        self.assertEqual(gone["problems"][0]["code"], "unreadable")
        self.assertEqual(sum(f["valid"] for f in files), 3)

    def test_a_missing_or_empty_directory_is_a_problem(self):
        empty = os.path.join(self.folder, "empty")
        os.makedirs(empty)
        for path, words in ((os.path.join(self.folder, "missing"), b"could not open for reading"),
                            (empty, b"no *.json file")):
            result = run("validate", path)
            self.assertEqual(result.returncode, 1)
            self.assertIn(words, result.stdout)


class BadOptions(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.output = os.path.join(self.folder, "report.json")
        with open(self.output, "w") as f:
            f.write("earlier report")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_each_bad_option_says_why_exits_2_and_writes_nothing(self):
        golden = os.path.join(DATA, "golden")
        cases = [
            (["--report", "yaml", "--output", self.output], b'unknown report format "yaml"'),
            (["--report", "json", "--output", os.path.join(self.output, "x")], b"cannot write"),
            (["--report", "json", "--output", self.folder], b"it is a directory"),
            (["-j", "0", "--output", self.output], b"-j wants at least 1"),
            (["-j", "many", "--output", self.output], b"-j wants a whole number"),
            (["--report"], b"--report needs a value"),
        ]
        for options, message in cases:
            result = run("validate", golden, *options)
            self.assertEqual(result.returncode, 2, options)
            self.assertIn(message, result.stderr, options)
            self.assertEqual(result.stdout, b"", options)
            with open(self.output) as f:
                self.assertEqual(f.read(), "earlier report", options)
            self.assertEqual(sorted(os.listdir(self.folder)), ["report.json"], options)

    def test_a_standard_output_that_takes_nothing_is_bad_usage(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([SCENEFILE, "validate", "--report", "json", os.path.join(DATA, "golden")],
                                    stdout=full, stderr=subprocess.PIPE, timeout=120)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"cannot write the standard output", result.stderr)

    def test_an_output_is_replaced_whole(self):
        result = run("validate", "--report", "junit", "--output", self.output, os.path.join(DATA, "bad"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        ElementTree.parse(self.output)
        self.assertEqual(sorted(os.listdir(self.folder)), ["report.json"])


class Schema(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        result = run("schema")
        assert result.returncode == 0, result.stderr
        cls.schema = json.loads(result.stdout)
        jsonschema.Draft202012Validator.check_schema(cls.schema)
        cls.validator = jsonschema.Draft202012Validator(cls.schema)

    def test_every_golden_document_and_shipped_asset_is_valid(self):
        assets = [os.path.join(ROOT, "assets", f) for f in os.listdir(os.path.join(ROOT, "assets"))
                  if f.endswith(".json")]
        documents = corpus("golden") + assets
        for path in documents:
            errors = [e.message for e in self.validator.iter_errors(load_document(path))]
            self.assertEqual(errors, [], path)

    def test_the_schema_refuses_what_the_reader_refuses_for_a_kind_or_a_bound(self):
        report = json.loads(run("validate", "--report", "json", os.path.join(DATA, "bad")).stdout)
        checked = 0
        for entry in report["files"]:
            (problem,) = entry["problems"][:1]
            if problem["code"] not in SCHEMA_CODES:
                continue
            document = load_document(entry["path"])
            if problem["code"] in ("out-of-bounds", "negative") and isinstance(
                    resolve(document, problem["pointer"]), str):
                continue  # a hex float's value is beyond a pattern: left to the reader
            checked += 1
            self.assertFalse(self.validator.is_valid(document), entry["path"])
        self.assertGreater(checked, 20)

    def test_a_misspelt_member_is_refused_and_each_member_is_described(self):
        document = {"body": [{"type": 2, "fixture": [{"frction": 0.5, "circle": {"radius": 1}}]}]}
        self.assertFalse(self.validator.is_valid(document))
        self.assertIn("frction", " ".join(e.message for e in self.validator.iter_errors(document)))

        def members(node):
            if isinstance(node, dict):
                for name, value in node.get("properties", {}).items():
                    yield name, value
                for value in node.values():
                    yield from members(value)
            elif isinstance(node, list):
                for value in node:
                    yield from members(value)

        for name, value in members(self.schema):
            if "$ref" not in value and name not in ("x", "y") and "const" not in value:
                self.assertTrue(value.get("description"), name)


class Reference(unittest.TestCase):
    def test_docs_format_md_is_what_the_tables_make(self):
        made = run("schema", "--markdown")
        self.assertEqual(made.returncode, 0)
        with open(os.path.join(ROOT, "docs", "format.md"), "rb") as f:
            self.assertEqual(f.read(), made.stdout,
                             "docs/format.md is out of date: scripts/format-reference.sh makes it")
        for line in made.stdout.decode().splitlines():
            if line.startswith("| `") and line.count("|") == 7:
                self.assertNotEqual(line.split("|")[6].strip(), "", line)


if __name__ == "__main__":
    unittest.main()
