"""The difficulty curve's summary of a solver report: the figures per level, the worlds, the README
section it rewrites, and reports it must refuse with a message that says where."""
import json
import os
import struct
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import difficulty_curve as dc  # noqa: E402


def screen(group, arrows, tolerance, won=True, three=True, one_shot=0):
    return {"group": group, "won": won, "arrows": arrows if won else None, "tolerance": tolerance if won else None,
            "three_stars": three, "one_shot_wins": one_shot}


class Fixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.content = self.dir.name
        os.makedirs(os.path.join(self.content, "scenes"))
        backdrops = {"Level10": None, "Level11": "art/background_canyon.svg", "Level12": "art/background_canyon.svg"}
        for scene, sprite in backdrops.items():
            objs = [{"name": "GameManager"}]
            if sprite:
                objs.append({"name": "LevelBackground", "components": [{"type": "SpriteVisual", "fields": {"sprite": sprite}}]})
            with open(os.path.join(self.content, "scenes", scene + ".json"), "w") as f:
                json.dump({"objects": objs}, f)

    def tearDown(self):
        self.dir.cleanup()


class Summary(Fixture):
    def test_figures_over_the_groups_and_worlds_by_backdrop(self):
        report = {"levels": [
            # Out of order on purpose: the rows follow the level numbers.
            {"scene": "Level12", "screens": [screen(1, 3, 0.5), screen(2, 2, 1.25, three=False), screen(3, 0, 0, won=False)]},
            {"scene": "Level10", "screens": [screen(1, 1, 8.0, one_shot=2), screen(2, 1, 4.0, one_shot=3)]},
            {"scene": "Level11", "screens": [screen(1, 2, 1.0)]}]}
        rows = dc.summarise(report, self.content)
        self.assertEqual([r["number"] for r in rows], [10, 11, 12])
        ten, eleven, twelve = rows
        # Wide aim adds nothing; each halving below two degrees adds one.
        self.assertEqual((ten["fewest"], ten["tolerance"], ten["difficulty"], ten["one_shot"]), (1, 4.0, 1.0, 3))
        self.assertAlmostEqual(eleven["difficulty"], 3.0)
        self.assertEqual((twelve["fewest"], twelve["most"], twelve["tolerance"]), (2, 3, 0.5))
        self.assertAlmostEqual(twelve["difficulty"], 4.0)
        self.assertEqual((twelve["won"], twelve["groups"], twelve["three_stars"]), (2, 3, 1))
        self.assertEqual(dc.worlds(rows), [("meadow", 0, 0), ("canyon", 1, 2)])
        text = dc.table(rows)
        self.assertIn("| 12 | canyon | 2–3 | 0.50° | 0 | 2/3 (1 with 3★) | 4.0 |", text)
        self.assertIn("| 10 | meadow | 1 | 4.00° | 3 | 2/2 | 1.0 |", text)

    def test_levels_that_fail_a_check_are_kept_and_marked(self):
        rows = dc.summarise({"levels": [{"scene": "Level11", "screens": [screen(1, 0, 0, won=False)]},
                                         {"scene": "Level12", "screens": [screen(1, 2, 0.25)]},
                                         {"scene": "Level10", "screens": [screen(1, 2, 0.3)]}]}, self.content)
        self.assertEqual([r["fails"] for r in rows], [False, True, True])
        self.assertNotIn("difficulty", rows[1])
        text = dc.table(rows)
        self.assertIn("| 11 | canyon | – | – | 0 | 0/1 | not won |", text)
        self.assertIn("| 12 | canyon | 2 | 0.25° (under 0.3°) |", text)
        self.assertTrue(dc.plot(rows).startswith(b"\x89PNG"))

    def test_bad_reports_name_the_place(self):
        cases = [
            ({"scenes": []}, "no \"levels\" list"),
            ({"levels": [{"scene": "Level11"}]}, "/levels/0: wants a \"scene\" name and a \"screens\" list"),
            ({"levels": [{"scene": "MainLevel", "screens": []}]}, "/levels/0/scene: \"MainLevel\" is not a level name"),
            ({"levels": [{"scene": "Level11", "screens": [screen(1, 2, 0.0)]}]}, "group 1 is won without its arrows and a tolerance above zero"),
            ({"levels": [{"scene": "Level99", "screens": []}]}, "Level99.json: cannot read the scene"),
        ]
        for report, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(dc.ReportError) as e:
                    dc.summarise(report, self.content, "r.json")
                self.assertIn(message, str(e.exception))


class Outputs(Fixture):
    def test_the_plot_is_a_whole_png_of_its_size(self):
        rows = dc.summarise({"levels": [{"scene": "Level10", "screens": [screen(1, 1, 3.0)]},
                                         {"scene": "Level11", "screens": [screen(1, 2, 0.3)]}]}, self.content)
        png = dc.plot(rows)
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        w, h = struct.unpack(">II", png[16:24])
        at, data = 8, b""
        while at < len(png):
            n = struct.unpack(">I", png[at:at + 4])[0]
            kind, body = png[at + 4:at + 8], png[at + 8:at + 8 + n]
            self.assertEqual(zlib.crc32(kind + body) & 0xFFFFFFFF, struct.unpack(">I", png[at + 8 + n:at + 12 + n])[0])
            if kind == b"IDAT":
                data += body
            at += 12 + n
        self.assertEqual(len(zlib.decompress(data)), h * (1 + 3 * w))

    def test_the_readme_section_is_replaced_between_its_markers_only(self):
        readme = f"intro\n{dc.BEGIN}\nold table\n{dc.END}\nafter\n"
        out = dc.replace_section(readme, "new table\n")
        self.assertEqual(out, f"intro\n{dc.BEGIN}\nnew table\n{dc.END}\nafter\n")
        with self.assertRaises(dc.ReportError):
            dc.replace_section("no markers here\n", "x")

    def test_drawing_from_a_report_writes_all_three_and_keeps_the_last_timing(self):
        report = os.path.join(self.content, "report.json")
        with open(report, "w") as f:
            json.dump({"levels": [{"scene": "Level11", "screens": [screen(1, 2, 1.0)]}]}, f)
        readme = os.path.join(self.content, "README.md")
        with open(readme, "w") as f:
            f.write(f"{dc.BEGIN}\nLast regenerated with `--jobs 3`: 1.0 minutes.\n{dc.END}\n")
        docs = os.path.join(self.content, "docs")
        code = dc.main(["--report", report, "--content", self.content, "--docs", docs, "--readme", readme])
        self.assertEqual(code, 0)
        with open(readme) as f:
            text = f.read()
        self.assertIn("| 11 | canyon | 2 | 1.00° |", text)
        self.assertIn("Last regenerated with `--jobs 3`: 1.0 minutes.", text)
        self.assertTrue(os.path.getsize(os.path.join(docs, "difficulty.png")) > 0)
        with open(os.path.join(docs, "difficulty.md")) as f:
            self.assertIn("| 11 | canyon |", f.read())

    def test_an_unreadable_report_exits_2_and_leaves_the_readme(self):
        readme = os.path.join(self.content, "README.md")
        with open(readme, "w") as f:
            f.write(f"{dc.BEGIN}\nkept\n{dc.END}\n")
        bad = os.path.join(self.content, "bad.json")
        with open(bad, "w") as f:
            f.write("{\"levels\": [")
        self.assertEqual(dc.main(["--report", bad, "--content", self.content, "--docs", self.content, "--readme", readme]), 2)
        with open(readme) as f:
            self.assertIn("kept", f.read())


if __name__ == "__main__":
    unittest.main()
