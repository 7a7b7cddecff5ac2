#!/usr/bin/env python3
"""The library search beside Xapian on the bench's generated library.

    build/bin/bench_search --keep DIR        # the library, its index, provisions.txt, queries.tsv
    python3 bench/xapian_compare.py DIR [--build build] [--rounds 5]

Xapian indexes the same provisions Lexoria indexes: bench_search writes each provision's
words, folded for case and diacritics exactly as the search folds them (so "ł" is "l"), one
provision a line, and Xapian gets each word as a term at its position, with no stemming and
no stop words, so that both engines answer the same question. The 240 queries are the
bench's own (words, frequent words, phrases, prefixes, pairs of words from one line).

Each query is asked in turns of Lexoria's written-form search (the query's words matched as
written, what Xapian's terms are), of Xapian, and of Lexoria's search with every form of the
words; both engines rank the first 20 and count every match exactly (Xapian's check_at_least
is the number of documents). Lexoria answers in a process of its own (bench_search_answer),
timed inside it; Xapian in this one. Several rounds; each round's medians and 99th
percentiles by kind; the round with the median ratio of the two medians is reported. Every
query whose counts differ between the engines is listed.

Xapian is a benchmark tool only: on Debian, `apt-get install python3-xapian`, then run the
script with the system's /usr/bin/python3 (the package's bindings are for it alone).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

try:
    import xapian
except ImportError:
    sys.exit("xapian_compare.py needs Xapian's Python bindings, which this Python (%s) lacks: on Debian, "
             "apt-get install python3-xapian, and run the script with the system's /usr/bin/python3" % sys.executable)

KINDS = ["words", "frequent words", "phrases", "prefixes", "pairs of words"]


def percentile(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p * (len(v) - 1) + 0.5))]


def build_xapian(folder, provisions):
    """One document a provision, each word a term at its position; kept in folder/xapian."""
    path = os.path.join(folder, "xapian")
    stamp = os.path.join(path, "complete")
    if os.path.exists(stamp):
        return xapian.Database(path), None
    t0 = time.perf_counter()
    db = xapian.WritableDatabase(path, xapian.DB_CREATE_OR_OVERWRITE)
    with open(provisions, encoding="utf-8") as lines:
        for line in lines:
            doc = xapian.Document()
            for position, word in enumerate(line.split(), 1):
                doc.add_posting(word, position)
            db.add_document(doc)
    db.commit()
    db.close()
    seconds = time.perf_counter() - t0
    # Compacted, as a database built once and then only read is kept (Lexoria's index too is
    # built whole and then read).
    xapian.Database(path).compact(path + ".compact")
    shutil.rmtree(path)
    os.rename(path + ".compact", path)
    open(stamp, "w").close()
    return xapian.Database(path), seconds


def xapian_query(kind, words):
    if kind == "phrases":
        return xapian.Query(xapian.Query.OP_PHRASE, words)
    if kind == "prefixes":
        # Every term that starts so, however many (Lexoria's prefix has no limit either).
        return xapian.Query(xapian.Query.OP_WILDCARD, words[0], 0, xapian.Query.WILDCARD_LIMIT_ERROR)
    if len(words) == 1:
        return xapian.Query(words[0])
    return xapian.Query(xapian.Query.OP_AND, words)


class Lexoria:
    def __init__(self, program, folder):
        self.process = subprocess.Popen([program, folder], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, encoding="utf-8", bufsize=1)
        self.forms_indexed = self.process.stderr.readline().strip()

    def ask(self, mode, text):
        self.process.stdin.write(mode + "\t" + text + "\n")
        self.process.stdin.flush()
        total, ms = self.process.stdout.readline().split("\t")
        return int(total), float(ms)

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder", help="the folder of bench_search --keep")
    parser.add_argument("--build", default="build", help="the build folder (build/bin/bench_search_answer)")
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("LEXORIA_BENCH_ROUNDS", "5")))
    args = parser.parse_args()
    queries_file = os.path.join(args.folder, "queries.tsv")
    provisions = os.path.join(args.folder, "provisions.txt")
    if not os.path.exists(queries_file) or not os.path.exists(provisions):
        sys.exit("no queries.tsv or provisions.txt in %s: run bench_search --keep %s first" % (args.folder, args.folder))
    program = os.path.join(args.build, "bin", "bench_search_answer")

    queries = []
    with open(queries_file, encoding="utf-8") as f:
        for line in f:
            kind, text, words = line.rstrip("\n").split("\t")
            queries.append((kind, text, words.split(" ")))

    db, seconds = build_xapian(args.folder, provisions)
    documents = db.get_doccount()
    text_mb = os.path.getsize(provisions) / 1e6
    xapian_mb = sum(os.path.getsize(os.path.join(r, n)) for r, _, ns in os.walk(os.path.join(args.folder, "xapian"))
                    for n in ns) / 1e6
    print("Xapian %s: %d provisions, %.1f MB of words; its database %.1f MB compacted%s" %
          (xapian.version_string(), documents, text_mb, xapian_mb,
           ", built in %.1f s" % seconds if seconds is not None else " (built by an earlier run)"))
    enquire = xapian.Enquire(db)
    enquire.set_weighting_scheme(xapian.BM25Weight())

    lexoria = Lexoria(program, args.folder)
    print("Lexoria: %s" % lexoria.forms_indexed)
    rounds = []
    counts = {}
    def ask_xapian(kind, text, words):
        t0 = time.perf_counter()
        enquire.set_query(xapian_query(kind, words))
        mset = enquire.get_mset(0, 20, documents)
        total = mset.get_matches_estimated()
        ms = (time.perf_counter() - t0) * 1000
        assert mset.get_matches_lower_bound() == mset.get_matches_upper_bound() == total
        return total, ms

    sides = {"exact": lambda kind, text, words: lexoria.ask("exact", text), "xapian": ask_xapian,
             "forms": lambda kind, text, words: lexoria.ask("forms", text)}
    order = list(sides)
    for round in range(args.rounds):
        times = {side: {k: [] for k in KINDS} for side in sides}
        for i, (kind, text, words) in enumerate(queries):
            # The side asked first meets the caches coldest: it changes from query to query.
            total = {}
            for k in range(3):
                side = order[(round + i + k) % 3]
                total[side], ms = sides[side](kind, text, words)
                times[side][kind].append(ms)
            counts[text] = (kind, total["exact"], total["xapian"], total["forms"])
        rounds.append(times)
    lexoria.close()

    def every(times, side):
        return [t for k in KINDS for t in times[side][k]]

    rounds.sort(key=lambda r: statistics.median(every(r, "exact")) / statistics.median(every(r, "xapian")))
    median = rounds[len(rounds) // 2]
    print("%d queries, %d rounds, the round of the median ratio; ms, median / 99th percentile" %
          (len(queries), args.rounds))
    print("%-15s %17s %17s %15s %17s %11s" % ("kind", "Lexoria written", "Xapian", "ratio (med/99th)",
                                              "Lexoria all forms", "forms/written"))
    for kind in KINDS + ["all"]:
        pick = (lambda side: median[side][kind]) if kind != "all" else (lambda side: every(median, side))
        e, x, f = pick("exact"), pick("xapian"), pick("forms")
        em, e99, xm, x99, fm, f99 = (percentile(e, .5), percentile(e, .99), percentile(x, .5), percentile(x, .99),
                                     percentile(f, .5), percentile(f, .99))
        print("%-15s %8.3f / %6.3f %8.3f / %6.3f %7.2f / %5.2f %8.3f / %6.3f %11.2f" %
              (kind, em, e99, xm, x99, em / xm, e99 / x99, fm, f99, fm / em))

    differ = [(t, c) for t, c in counts.items() if c[1] != c[2]]
    more = sum(1 for c in counts.values() if c[3] > c[1])
    print("counts: %d of %d queries find the same number of provisions in both; %d find more with every form" %
          (len(counts) - len(differ), len(counts), more))
    for text, (kind, exact_total, xapian_total, _) in differ:
        print("  differ (%s): %s: Lexoria %d, Xapian %d" % (kind, text, exact_total, xapian_total))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
