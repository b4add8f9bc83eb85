-- The tables of every deck database (tarotdeck.sqlite) and of the user-deck template.
-- Whole-row reads take the columns by position, so the column orders below are part of the format.
CREATE TABLE meta (
  languages TEXT,
  multilingual INTEGER,
  cover TEXT,
  productID TEXT,
  name TEXT,
  id INTEGER,
  copyright TEXT,
  author TEXT,
  version TEXT
);
CREATE TABLE suites (
  id INTEGER PRIMARY KEY,
  name TEXT,
  major INTEGER
);
CREATE TABLE deck (
  interp_reversed TEXT,
  bookmark3 TEXT,
  bookmark2 TEXT,
  bookmark1 TEXT,
  id INTEGER PRIMARY KEY,
  name TEXT,
  picture TEXT,
  suite INTEGER,
  suite_id INTEGER,
  interp_day TEXT,
  interp_general TEXT
);
CREATE INDEX deck_suite ON deck (suite, suite_id);
CREATE TABLE cardbacks (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT UNIQUE,
  filename TEXT
);
CREATE TABLE tablecloths (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT UNIQUE,
  attributes TEXT,
  fontcolour TEXT
);
