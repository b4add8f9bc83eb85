-- ClientReadings_v3-0.sqlite: the reader's desk, shipped empty. Rows are read by column position,
-- so the column order is part of the format. Integer affinity lets quoted and unquoted numbers meet.
CREATE TABLE assignments (
  qup TEXT, rup TEXT, rds TEXT, attachments TEXT,
  webid INTEGER, status INTEGER, client INTEGER, spreads TEXT,
  started INTEGER, completed INTEGER, lastedit INTEGER, saved TEXT,
  question TEXT, preamble TEXT, interpretation TEXT, feedback TEXT, additional TEXT,
  credits INTEGER, package TEXT, firstname TEXT, dob TEXT);
CREATE TABLE spreads (webid INTEGER, type INTEGER, deck INTEGER, cards TEXT, numerology TEXT);
-- The account whose clients the file holds; another account's sign-in starts from an empty copy.
CREATE TABLE owner (email TEXT NOT NULL);
