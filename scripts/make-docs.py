#!/usr/bin/python3
"""Turns the Markdown docs into HTML pages that open from a folder, for the package.

    make-docs.py OUT_DIR DOC.md...

Each DOC.md becomes OUT_DIR/DOC.html. Headings get the anchors GitHub gives them, so the
links that work on the repository's pages work here; links to another of the given docs
point at its page. Then every link is checked against the output: a link to a missing
section, page or file (relative to OUT_DIR, where the package puts the examples and the
pictures beside the docs) is an error, and no page is left half-made.

Runs on Debian's python3 with its python3-markdown package.
"""
import html
import os
import re
import sys
from html.parser import HTMLParser

import markdown

STYLE = """
body { font-family: sans-serif; line-height: 1.45; max-width: 52em; margin: 1em auto; padding: 0 1em; color: #222; }
code, pre { font-family: Consolas, monospace; background: #f3f3f3; }
pre { padding: 0.6em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: 0.25em 0.5em; text-align: left; vertical-align: top; }
img { max-width: 100%; }
"""


def github_anchor(text, separator="-"):
    """The anchor GitHub gives a heading: lower case, punctuation dropped, spaces as hyphens."""
    text = html.unescape(re.sub(r"<[^>]+>", "", text)).strip().lower()
    return re.sub(r"[^\w\- ]", "", text).replace(" ", separator)


class Links(HTMLParser):
    """Collects the ids and the link targets of a page."""

    def __init__(self):
        super().__init__()
        self.ids = set()
        self.targets = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        if tag == "a" and "href" in attrs:
            self.targets.append(attrs["href"])
        if tag == "img" and "src" in attrs:
            self.targets.append(attrs["src"])


def convert(path, name, names):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    body = markdown.markdown(
        text,
        extensions=["tables", "fenced_code", "toc"],
        extension_configs={"toc": {"slugify": github_anchor}},
    )
    # Links to the other docs lead to their pages.
    for name in names:
        body = re.sub(r'href="%s(#[^"]*)?"' % re.escape(name + ".md"), r'href="%s.html\1"' % name, body)
    title = re.search(r"<h1[^>]*>(.*?)</h1>", body)
    title = html.unescape(re.sub(r"<[^>]+>", "", title.group(1))) if title else name
    return (
        '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
        "<title>%s</title>\n<style>%s</style>\n</head>\n<body>\n%s\n</body>\n</html>\n"
        % (html.escape(title), STYLE, body)
    )


def broken_links(out, pages):
    parsed = {}
    for name, page in pages.items():
        parser = Links()
        parser.feed(page)
        parsed[name + ".html"] = parser
    problems = []
    for page, parser in parsed.items():
        for target in parser.targets:
            if re.match(r"[a-z]+:", target):
                continue
            file, _, anchor = target.partition("#")
            file = file or page
            if file in parsed:
                if anchor and anchor not in parsed[file].ids:
                    problems.append("%s: no section #%s in %s" % (page, anchor, file))
            elif not os.path.exists(os.path.join(out, file)):
                problems.append("%s: %s does not exist" % (page, file))
    return problems


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make-docs.py OUT_DIR DOC.md...")
    out, docs = sys.argv[1], sys.argv[2:]
    names = [os.path.splitext(os.path.basename(d))[0] for d in docs]
    pages = {name: convert(doc, name, names) for name, doc in zip(names, docs)}
    problems = broken_links(out, pages)
    if problems:
        sys.exit("make-docs: broken links:\n  " + "\n  ".join(problems))
    for name, page in pages.items():
        with open(os.path.join(out, name + ".html"), "w", encoding="utf-8") as f:
            f.write(page)


if __name__ == "__main__":
    main()
