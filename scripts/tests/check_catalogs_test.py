#!/usr/bin/env python3
"""The catalog check on small trees that each test writes in its own temporary
folder: what it reports of the code's texts and the catalogs, and its exit
status."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-catalogs")

HEADERS = {
    "en": 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
          '"Plural-Forms: nplurals=2; plural=(n != 1);\\n"\n\n',
    "ru": 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
          '"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && '
          '(n%100<10 || n%100>=20) ? 1 : 2);\\n"\n\n',
}

# The code of every case: a text, a count's text, a text with a context, a
# text with a Cyrillic name in it, one in the page's script and one in its HTML.
CODE = {
    "texts/a.cpp": 'auto a = Tr("{1} is open");\n'
                   'auto b = TrN("{1} file", "{1} files", n);\n'
                   'auto c = TrP("menu", "Open");\n'
                   'auto d = Tr("not a МикроДос disk");\n',
    "web/page/page.js": "const e = tr('Save');\n",
    "web/page/index.html": '<button data-tr="New" data-tr-title="A new image">New</button>\n',
}

COMPLETE = {
    "en": 'msgid "{1} is open"\nmsgstr "{1} is open"\n\n'
          'msgid "{1} file"\nmsgid_plural "{1} files"\nmsgstr[0] "{1} file"\nmsgstr[1] "{1} files"\n\n'
          'msgctxt "menu"\nmsgid "Open"\nmsgstr "Open"\n\n'
          'msgid "not a МикроДос disk"\nmsgstr "not a МикроДос disk"\n\n'
          'msgid "Save"\nmsgstr "Save"\n\n'
          'msgid "New"\nmsgstr "New"\n\n'
          'msgid "A new image"\nmsgstr "A new image"\n',
    "ru": 'msgid "{1} is open"\nmsgstr "{1} открыт"\n\n'
          'msgid "{1} file"\nmsgid_plural "{1} files"\nmsgstr[0] "{1} файл"\nmsgstr[1] "{1} файла"\n'
          'msgstr[2] "{1} файлов"\n\n'
          'msgctxt "menu"\nmsgid "Open"\nmsgstr "Открыть"\n\n'
          'msgid "not a МикроДос disk"\nmsgstr "не диск МикроДос"\n\n'
          'msgid "Save"\nmsgstr "Сохранить"\n\n'
          'msgid "New"\nmsgstr "Новый"\n\n'
          'msgid "A new image"\nmsgstr "Новый образ"\n',
}


def run_check(catalogs, code=None, arguments=()):
    """Writes the code and the catalogs (language -> entries) under a new root,
    runs the check on it and returns its exit status and its lines."""
    with tempfile.TemporaryDirectory() as root:
        files = dict(CODE if code is None else code)
        files["po/LINGUAS"] = "".join(language + "\n" for language in sorted(catalogs))
        for language, entries in catalogs.items():
            files["po/%s.po" % language] = HEADERS[language] + entries
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        result = subprocess.run([sys.executable, SCRIPT, *arguments, root], capture_output=True,
                                text=True, timeout=120, check=False)
    return result.returncode, result.stdout.splitlines()


class CheckCatalogsTest(unittest.TestCase):
    def test_complete_catalogs_pass(self):
        status, lines = run_check(COMPLETE)
        self.assertEqual(lines, [])
        self.assertEqual(status, 0)

    def test_each_fault_is_reported(self):
        cases = [
            ("a missing text", COMPLETE["ru"].replace('msgid "Save"\nmsgstr "Сохранить"\n\n', ""),
             ["po/ru.po: missing 'Save'"]),
            ("an untranslated text", COMPLETE["ru"].replace('msgstr "Новый образ"', 'msgstr ""'),
             ["po/ru.po: untranslated 'A new image'"]),
            ("a fuzzy one", COMPLETE["ru"].replace('msgid "New"', '#, fuzzy\nmsgid "New"'),
             ["po/ru.po: fuzzy 'New'"]),
            ("a lost place", COMPLETE["ru"].replace('"{1} открыт"', '"открыт"'),
             ["po/ru.po: the places of '{1} is open' are none, not {1}"]),
            ("an entry the code does not have", COMPLETE["ru"] + '\nmsgid "Gone"\nmsgstr "Нет"\n',
             ["po/ru.po: 'Gone' is no text of the code"]),
            ("a context lost", COMPLETE["ru"].replace('msgctxt "menu"\n', ""),
             ["po/ru.po: missing 'Open' (menu)", "po/ru.po: 'Open' is no text of the code"]),
        ]
        for name, russian, expected in cases:
            with self.subTest(name):
                status, lines = run_check({"en": COMPLETE["en"], "ru": russian})
                self.assertEqual(lines, expected)
                self.assertEqual(status, 1)

    def test_a_count_may_leave_its_number_out_of_a_form(self):
        russian = COMPLETE["ru"].replace('msgstr[0] "{1} файл"', 'msgstr[0] "один файл"')
        status, lines = run_check({"en": COMPLETE["en"], "ru": russian})
        self.assertEqual(lines, [])
        self.assertEqual(status, 0)

    def test_stub_prints_what_a_language_lacks(self):
        russian = COMPLETE["ru"].replace('msgid "Save"\nmsgstr "Сохранить"\n\n', "")
        status, lines = run_check({"en": COMPLETE["en"], "ru": russian}, arguments=("--stub", "ru"))
        self.assertEqual(status, 0)
        self.assertEqual(lines, ['msgid "Save"', 'msgstr ""', ""])


if __name__ == "__main__":
    unittest.main()
