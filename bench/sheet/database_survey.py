#!/usr/bin/env python3
"""Runs tagsmith-sheet on every template of the database and checks what it wrote.

For each build given, over every template of the template folder (read from its XML, so
that templates a build refuses are counted too):
  1. a one-label file with -t NAME: usable when the run ends with status 0;
  2. a generated 500-user board with default options (and, for the last build, --clip
     too): status, refusal message, and on the written PDF the labels that lose a word
     (pdftotext -bbox against the label file), the labels set under 8 pt (the sizes of
     the PDF's text matrices), the blank labels;
  3. for the last build: every word inside its label's rectangle, no text under 8 pt, and
     each page the size of the template's paper (pdfinfo).
It runs the programs only. Usage: database_survey.py --tagsmith PATH NAME=SHEET-BINARY...
"""
import argparse
import collections
import concurrent.futures
import html
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

LEAST_SIZE = 8.0
SIZE_SLACK = 0.01  # text matrices print sizes to six places
EDGE_SLACK = 0.5  # pt: a word box on a label's edge is inside
KINDS = ["sheet", "butt-cut", "roll", "full page", "round", "oval", "disc", "tall",
         "cut line"]

UNITS = {"pt": 1.0, "in": 72.0, "mm": 72.0 / 25.4, "cm": 72.0 / 2.54, "pc": 12.0}


def length(text):
    """A template length in points ("1.5in", "63.5mm", "82pt", "0")."""
    if not text or not text.strip():
        return 0.0
    m = re.fullmatch(r"\s*([-+0-9.eE]+)\s*([a-z]*)\s*", text)
    return float(m.group(1)) * UNITS.get(m.group(2) or "pt", 1.0)


# ---------------------------------------------------------------- the database
def parse_xml(path):
    """The file's element tree, its tags without the namespace some files declare."""
    root = ET.parse(path).getroot()
    for element in root.iter():
        element.tag = element.tag.rsplit("}", 1)[-1]
    return root


def read_papers(folder):
    papers = {}
    for p in parse_xml(os.path.join(folder, "paper-sizes.xml")):
        if p.tag == "Paper-size":
            papers[p.get("id")] = (length(p.get("width")), length(p.get("height")))
    return papers


def label_geometry(template):
    """The label element, its box (w, h), its shape, its positions (x, y) top-left."""
    for label in template:
        if not label.tag.startswith("Label-"):
            continue
        shape = label.tag[len("Label-"):]
        if shape == "round":
            w = h = 2 * length(label.get("radius"))
        elif shape == "cd":
            r = length(label.get("radius"))
            w = length(label.get("width")) or 2 * r
            h = length(label.get("height")) or 2 * r
        else:
            w, h = length(label.get("width")), length(label.get("height"))
        layouts = []
        for lay in label.findall("Layout"):
            layouts.append(dict(nx=int(lay.get("nx", "1")), ny=int(lay.get("ny", "1")),
                                x0=length(lay.get("x0")), y0=length(lay.get("y0")),
                                dx=length(lay.get("dx")), dy=length(lay.get("dy"))))
        positions = []
        for lay in layouts:
            for j in range(lay["ny"]):
                for i in range(lay["nx"]):
                    positions.append((lay["x0"] + i * lay["dx"], lay["y0"] + j * lay["dy"]))
        # Numbered across, then down, over the whole sheet.
        positions.sort(key=lambda p: (round(p[1], 1), round(p[0], 1)))
        return label, shape, w, h, layouts, positions
    return None


def stock_kind(template, geometry):
    label, shape, w, h, layouts, positions = geometry
    if shape == "cd":
        return "disc"
    if shape == "ellipse":
        return "oval"
    if shape == "round":
        return "round"
    if label.find("Markup-line") is not None:
        return "cut line"
    if len(positions) == 1:
        return "roll" if template.get("size") == "Other" else "full page"
    for lay in layouts:
        if (lay["nx"] > 1 and lay["dx"] < w - 1e-3) or (lay["ny"] > 1 and lay["dy"] < h - 1e-3):
            return "butt-cut"
    return "tall" if h > w else "sheet"


def read_templates(folder):
    """Every template: name, kind, paper size, label rectangles (x0, y0, x1, y1)."""
    papers = read_papers(folder)
    raw = {}
    order = []
    for path in sorted(os.listdir(folder)):
        if not path.endswith("-templates.xml"):
            continue
        for t in parse_xml(os.path.join(folder, path)).iter("Template"):
            name = "%s %s" % (t.get("brand"), t.get("part"))
            raw[name.lower()] = t
            order.append(name)
    templates = []
    for name in order:
        t = raw[name.lower()]
        for _ in range(10):  # a same-as leads to the sheet it names
            if not t.get("equiv"):
                break
            t = raw.get(("%s %s" % (t.get("brand"), t.get("equiv"))).lower(), t)
        geometry = label_geometry(t)
        if geometry is None:
            templates.append(dict(name=name, kind="?", paper=None, rects=[]))
            continue
        _, _, w, h, _, positions = geometry
        size = t.get("size")
        if size == "Other" or size not in papers:
            paper = (length(t.get("width")), length(t.get("height")))
        else:
            paper = papers[size]
        templates.append(dict(name=name, kind=stock_kind(t, geometry), paper=paper,
                              rects=[(x, y, x + w, y + h) for x, y in positions]))
    return templates


# ---------------------------------------------------------------- the PDF
def pdf_words(pdf):
    """Pages of words: [(text, xMin, yMin, xMax, yMax)], top-left origin."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True,
                         text=True).stdout
    pages = []
    for line in out.splitlines():
        if "<page " in line:
            pages.append([])
        m = re.search(r'xMin="([^"]+)" yMin="([^"]+)" xMax="([^"]+)" yMax="([^"]+)">(.*)</word>',
                      line)
        if m and pages:
            pages[-1].append((html.unescape(m.group(5)),) + tuple(float(m.group(i))
                                                                  for i in range(1, 5)))
    return pages


def pdf_page_sizes(pdf):
    out = subprocess.run(["pdfinfo", "-f", "1", "-l", "100000", pdf], capture_output=True,
                         text=True).stdout
    return [(float(a), float(b)) for a, b in
            re.findall(r"Page\s+\d+ size:\s+([0-9.]+) x ([0-9.]+)", out)]


TOKEN = re.compile(rb"\((?:\\.|[^\\)])*\)|<[0-9A-Fa-f\s]*>|\[|\]|/[^\s/\[\]()<>]+|"
                   rb"[-+]?(?:\d+\.?\d*|\.\d+)|[A-Za-z'\"*]+")


def multiply(a, b):
    return [a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
            a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
            a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]]


def text_shows(stream):
    """(size, x, y) of every text-showing operator, in the page's own PDF space."""
    ctm, stack = [1, 0, 0, 1, 0, 0], []
    tm = tlm = [1, 0, 0, 1, 0, 0]
    font_size, operands, shows = 1.0, [], []
    for tok in TOKEN.findall(stream):
        c = tok[:1]
        if c in b"(<[]/" or c.isdigit() or c in b"-+.":
            operands.append(tok)
            continue
        op = tok
        nums = []
        for o in operands:
            try:
                nums.append(float(o))
            except ValueError:
                pass
        if op == b"q":
            stack.append(ctm)
        elif op == b"Q" and stack:
            ctm = stack.pop()
        elif op == b"cm" and len(nums) >= 6:
            ctm = multiply(nums[-6:], ctm)
        elif op == b"BT":
            tm = tlm = [1, 0, 0, 1, 0, 0]
        elif op == b"Tf" and nums:
            font_size = nums[-1]
        elif op == b"Tm" and len(nums) >= 6:
            tm = tlm = nums[-6:]
        elif op in (b"Td", b"TD") and len(nums) >= 2:
            tm = tlm = multiply([1, 0, 0, 1, nums[-2], nums[-1]], tlm)
        elif op in (b"Tj", b"TJ", b"'", b'"'):
            m = multiply(tm, ctm)
            shows.append((abs(font_size) * math.hypot(m[2], m[3]), m[4], m[5]))
        operands = []
    return shows


def pdf_text_sizes(pdf):
    """Per page, the (size, x, y) of its text shows (y from the top)."""
    data = open(pdf, "rb").read()
    page_streams = collections.OrderedDict()
    objects = {}
    for m in re.finditer(rb"(\d+) 0 obj\s*<<(.*?)>>\s*stream\r?\n", data, re.S):
        start = m.end()
        end = data.find(b"endstream", start)
        try:
            objects[int(m.group(1))] = zlib.decompress(data[start:end])
        except zlib.error:
            objects[int(m.group(1))] = data[start:end]
    for m in re.finditer(rb"<<\s*/Type\s*/Page\b(.*?)>>\s*endobj", data, re.S):
        c = re.search(rb"/Contents\s+(\d+) 0 R", m.group(1))
        if c:
            page_streams[m.start()] = int(c.group(1))
    sizes = pdf_page_sizes(pdf)
    pages = []
    for n, obj in enumerate(page_streams.values()):
        stream = objects.get(obj, b"")
        height = sizes[n][1] if n < len(sizes) else 0
        pages.append([(s, x, height - y) for s, x, y in text_shows(stream)])
    # Forms: any other stream with text counts against the pages in order.
    if not any(pages):
        all_text = [text_shows(s) for k, s in sorted(objects.items()) if b"BT" in s]
        pages = [[(s, x, sizes[0][1] - y) for s, x, y in p] for p in all_text]
    return pages


# ---------------------------------------------------------------- label files
def read_labels(path):
    lines = open(path, encoding="cp437", newline="").read().split("\r\n")
    labels = []
    for i in range(0, len(lines) - 5, 6):
        labels.append(" ".join(lines[i:i + 6]).split())
    return labels


def inside(rect, x0, y0, x1, y1):
    return (rect[0] - EDGE_SLACK <= x0 and rect[1] - EDGE_SLACK <= y0
            and x1 <= rect[2] + EDGE_SLACK and y1 <= rect[3] + EDGE_SLACK)


def rect_of(rects, x0, y0, x1=None, y1=None):
    """The label a box (or a point) belongs to: of the labels whose box holds its centre
    (round labels and discs in staggered rows share corners), one that holds it whole,
    and of those the one whose centre is nearest."""
    x1, y1 = (x0, y0) if x1 is None else (x1, y1)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    holding = [n for n, r in enumerate(rects) if inside(r, cx, cy, cx, cy)]
    if not holding:
        return None
    whole = [n for n in holding if inside(rects[n], x0, y0, x1, y1)] or holding
    return min(whole, key=lambda n: math.hypot((rects[n][0] + rects[n][2]) / 2 - cx,
                                               (rects[n][1] + rects[n][3]) / 2 - cy))


def inspect(pdf, template, labels):
    """What the PDF shows against the label file: counts and the first example of each fault."""
    rects = template["rects"]
    per_page = len(rects)
    words = pdf_words(pdf)
    shows = pdf_text_sizes(pdf)
    sizes = pdf_page_sizes(pdf)
    r = dict(clipped=0, garbled=0, small=0, blank=0, outside=0, wrong_page=0, examples={})

    def example(kind, text):
        r["examples"].setdefault(kind, text)

    pages = (len(labels) + per_page - 1) // per_page if per_page else 0
    for p in range(max(pages, len(sizes))):
        if p < len(sizes) and template["paper"]:
            pw, ph = template["paper"]
            if abs(sizes[p][0] - pw) > 0.5 or abs(sizes[p][1] - ph) > 0.5:
                r["wrong_page"] += 1
                example("page size", "page %d is %.1f x %.1f pt, the paper %.1f x %.1f pt"
                        % (p + 1, sizes[p][0], sizes[p][1], pw, ph))
        found = collections.defaultdict(list)
        for text, x0, y0, x1, y1 in (words[p] if p < len(words) else []):
            n = rect_of(rects, x0, y0, x1, y1)
            if n is None:
                r["outside"] += 1
                example("outside", "page %d: word %r at %.1f,%.1f-%.1f,%.1f outside every label"
                        % (p + 1, text, x0, y0, x1, y1))
                continue
            rx0, ry0, rx1, ry1 = rects[n]
            if not inside(rects[n], x0, y0, x1, y1):
                r["outside"] += 1
                example("outside", "page %d, position %d: word %r at %.1f,%.1f-%.1f,%.1f past "
                        "its label %.1f,%.1f-%.1f,%.1f" % (p + 1, n + 1, text, x0, y0, x1, y1,
                                                           rx0, ry0, rx1, ry1))
            found[n].append(text)
        least = {}
        for s, x, y in (shows[p] if p < len(shows) else []):
            n = rect_of(rects, x, y)
            least[n] = min(s, least.get(n, s))
        for n in range(per_page):
            k = p * per_page + n
            if k >= len(labels):
                break
            want = labels[k]
            missing = collections.Counter(want) - collections.Counter(found.get(n, []))
            if want and not found.get(n):
                r["blank"] += 1
                example("blank", "label %d (position %d of page %d) is blank" % (k + 1, n + 1, p + 1))
            elif missing:
                r["clipped"] += 1
                example("clipped", "label %d lacks %s; shows %s" % (
                    k + 1, " ".join(missing.elements()), " ".join(found.get(n, []))))
                # A cut word is the start of a word of the label, never other text.
                extra = collections.Counter(found.get(n, [])) - collections.Counter(want)
                odd = [w for w in extra if not any(m.startswith(w) for m in missing)]
                if odd:
                    r["garbled"] += 1
                    example("garbled", "label %d shows %s, not the start of any of its words"
                            % (k + 1, " ".join(odd)))
            if n in least and least[n] < LEAST_SIZE - SIZE_SLACK:
                r["small"] += 1
                example("under 8 pt", "label %d set at %.2f pt" % (k + 1, least[n]))
    return r


# ---------------------------------------------------------------- the runs
def message_kind(stderr, name):
    """A refusal's reason without its numbers, names and paths."""
    lines = [l for l in stderr.strip().splitlines() if l.strip()]
    if not lines:
        return "(nothing said)"
    line = lines[-1]
    line = re.sub(r"^tagsmith-sheet: ", "", line).replace(name, "NAME")
    line = re.sub(r"is the same as .*?, which", "is the same as OTHER, which", line)
    line = re.sub(r"(cannot be used: )/\S+: ", r"\1FILE: ", line)
    line = re.sub(r"^\S*board\.txt: |^\S*one\.txt: ", "", line)
    line = re.sub(r'"[^"]*"', '"..."', line)
    line = re.sub(r"\d+(\.\d+)?", "N", line)
    return line[:110]


def run_sheet(program, template, label_file, out, extra=()):
    cmd = [program, "-t", template["name"]] + list(extra) + [label_file, "-o", out]
    p = subprocess.run(cmd, capture_output=True, text=True, errors="replace")
    return p.returncode, p.stderr


def survey_one(job):
    program, template, work, one_file, board, labels, extras, checks = job
    key = re.sub(r"[^A-Za-z0-9]+", "_", template["name"]) + "_" + str(abs(hash(program + str(extras))))
    out = dict()
    one_pdf = os.path.join(work, key + "-one.pdf")
    out["one"], err = run_sheet(program, template, one_file, one_pdf)
    out["one_fit"] = out["one"] != 0 and bool(re.search(r"does not fit|would be blank", err))
    for label, extra in extras:
        pdf = os.path.join(work, key + "-" + label + ".pdf")
        status, err = run_sheet(program, template, board, pdf, extra)
        res = dict(status=status, why=message_kind(err, template["name"]) if status else "",
                   warned=bool(err.strip()))
        if status == 0 and checks:
            res.update(inspect(pdf, template, labels))
        out[label] = res
        if os.path.exists(pdf):
            os.remove(pdf)
    if os.path.exists(one_pdf):
        os.remove(one_pdf)
    return template["name"], out


def make_board(tagsmith, folder, users):
    here = os.path.dirname(os.path.abspath(__file__))
    maker = os.path.join(here, "..", "..", "examples", "make_users_dat.py")
    subprocess.run([sys.executable, maker, "-n", str(users), folder], check=True,
                   stdout=subprocess.DEVNULL)
    board = os.path.join(folder, "board.txt")
    answers = "%s\r\n%s\r\ny\r\n" % (folder, board)
    subprocess.run([tagsmith], input=answers.encode(), stdout=subprocess.DEVNULL, check=True)
    return board


def listing(program, templates):
    out = subprocess.run([program, "--list-templates"], capture_output=True, text=True,
                         errors="replace").stdout.splitlines()
    listed, refused = set(), set()
    names = {t["name"].lower().strip(): t["name"] for t in templates}
    for line in out:
        m = re.match(r"(.+?)\s{2,}", line)
        if m and m.group(1).lower() in names:
            listed.add(names[m.group(1).lower()])
            if "[cannot be used" in line:
                refused.add(names[m.group(1).lower()])
    return listed, refused


def print_table(title, header, rows):
    print("\n" + title)
    widths = [max(len(str(x)) for x in col) for col in zip(header, *rows)]
    for row in [header] + rows:
        print("  " + "  ".join(str(c).rjust(w) if i else str(c).ljust(w)
                               for i, (c, w) in enumerate(zip(row, widths))))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tagsmith", required=True, help="the tagsmith that writes the board")
    ap.add_argument("--templates", default="/usr/share/libglabels-3.0/templates")
    ap.add_argument("--users", type=int, default=500)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--only", help="templates whose name contains this text")
    ap.add_argument("builds", nargs="+", help="NAME=PATH of tagsmith-sheet; the last is checked")
    args = ap.parse_args()
    builds = [b.split("=", 1) for b in args.builds]
    templates = read_templates(args.templates)
    if args.only:
        templates = [t for t in templates if args.only.lower() in t["name"].lower()]
    work = tempfile.mkdtemp(prefix="sheet-survey-")
    try:
        board = make_board(args.tagsmith, work, args.users)
        labels = read_labels(board)
        one_file = os.path.join(work, "one.txt")
        with open(board, "rb") as f:
            open(one_file, "wb").write(b"".join(f.readlines(100000)[:6]))
        results = {}
        for n, (bname, program) in enumerate(builds):
            last = n == len(builds) - 1
            extras = [("default", ())] + ([("clip", ("--clip",))] if last else [])
            jobs = [(program, t, work, one_file, board, labels, extras, True) for t in templates]
            with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
                results[bname] = dict(pool.map(survey_one, jobs))
            results[bname + ":listing"] = listing(program, templates)
        report(templates, builds, results)
    finally:
        shutil.rmtree(work)


def report(templates, builds, results):
    names = [b for b, _ in builds]
    last = names[-1]
    print("%d templates in the database" % len(templates))
    rows = []
    for kind in KINDS + ["?"]:
        ts = [t for t in templates if t["kind"] == kind]
        if not ts:
            continue
        row = [kind, len(ts)]
        for b in names:
            listed, refused = results[b + ":listing"]
            row.append(sum(1 for t in ts if t["name"] in listed and t["name"] not in refused))
            row.append(sum(1 for t in ts if results[b][t["name"]]["one"] == 0))
            row.append(sum(1 for t in ts if results[b][t["name"]]["one_fit"]))
        rows.append(row)
    total = ["all", len(templates)] + [sum(r[i] for r in rows) for i in range(2, len(rows[0]))]
    header = ["stock", "templates"]
    for b in names:
        header += [b + " listed", b + " usable", b + " too small"]
    print_table("1. Templates usable (the board's first label alone, status 0), by stock;"
                " too small: refused only for that label's fit", header,
                rows + [total])

    runs = [(b, "default") for b in names] + [(last, "clip")]
    header = ["500-user board"] + ["%s %s" % r for r in runs]
    rows = []
    for what in ["succeed", "refused", "warned (status 0)", "lose a character", "labels clipped",
                 "with a label under 8 pt", "labels under 8 pt", "with a blank label",
                 "blank labels"]:
        row = [what]
        for b, mode in runs:
            rs = [results[b][t["name"]][mode] for t in templates]
            ok = [r for r in rs if r["status"] == 0]
            row.append({"succeed": len(ok), "refused": len(rs) - len(ok),
                        "warned (status 0)": sum(1 for r in ok if r["warned"]),
                        "lose a character": sum(1 for r in ok if r["clipped"]),
                        "labels clipped": sum(r["clipped"] for r in ok),
                        "with a label under 8 pt": sum(1 for r in ok if r["small"]),
                        "labels under 8 pt": sum(r["small"] for r in ok),
                        "with a blank label": sum(1 for r in ok if r["blank"]),
                        "blank labels": sum(r["blank"] for r in ok)}[what])
        rows.append(row)
    print_table("2. Over the database (templates unless said), 500-user board", header, rows)
    for b, mode in runs:
        kinds = collections.Counter(results[b][t["name"]][mode]["why"] for t in templates
                                    if results[b][t["name"]][mode]["status"])
        print("\nRefused, %s %s, by message:" % (b, mode))
        for why, n in kinds.most_common():
            print("  %5d  %s" % (n, why))

    print("\n3. Checks on %s (default and --clip), templates where any fails:" % last)
    for mode in ("default", "clip"):
        bad = 0
        for t in templates:
            r = results[last][t["name"]][mode]
            faults = {k: v for k, v in r.get("examples", {}).items()
                      if not (mode == "clip" and k == "clipped")}
            if r["status"] == 0 and faults:
                bad += 1
                flag = " --clip" if mode == "clip" else ""
                print("  [%s] %s (%s): %s" % (mode, t["name"], t["kind"], "; ".join(
                    "%s: %s" % kv for kv in sorted(faults.items()))))
                print("      tagsmith-sheet -t %r%s BOARD -o out.pdf" % (t["name"], flag))
        print("  %s: %d templates with a failed check" % (mode, bad))


if __name__ == "__main__":
    main()
