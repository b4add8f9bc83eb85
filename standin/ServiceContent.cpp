/*
 * Holds two SQL scripts as string views. The schema uses IF NOT EXISTS or OR IGNORE in every
 * statement, so it can run again on a database that already has its tables, triggers and reserved
 * row. The demo script uses plain INSERTs with fixed ids, so it expects the schema's tables to be
 * in place and to have no rows with those ids yet.
 */
#include "standin/ServiceContent.h"

namespace ServiceContent {

// accounts refers to readers before readers is created, which SQLite accepts. Username and email
// are unique without regard to case, so two accounts whose names differ only in case collide.
// order_key may be NULL in any number of readings, since SQLite's UNIQUE lets NULLs repeat. The
// reserved spread row is inserted before the triggers are created, so on a new database it leaves
// no revision for account 0. An update bumps the old and the new account each: a spread kept in
// one account raises that account's revision by 2 (from 1 after its first insert to 3), and a
// spread moved between accounts raises both by 1.
const std::string_view schema = R"SQL(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  firstname TEXT NOT NULL DEFAULT '',
  name TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL,
  credits INTEGER NOT NULL DEFAULT 0,
  groups TEXT NOT NULL DEFAULT '2',
  newsletter INTEGER NOT NULL DEFAULT 0,
  dob TEXT,
  reader_id INTEGER REFERENCES readers(id));
CREATE TABLE IF NOT EXISTS readers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  alias TEXT NOT NULL UNIQUE,
  status INTEGER NOT NULL DEFAULT 3,
  paid_spreads TEXT NOT NULL DEFAULT '',
  decks TEXT NOT NULL DEFAULT '1',
  reversed_cards INTEGER NOT NULL DEFAULT 1,
  attributes TEXT NOT NULL DEFAULT '',
  experience INTEGER NOT NULL DEFAULT 0,
  specialities TEXT NOT NULL DEFAULT '',
  languages TEXT NOT NULL DEFAULT 'English',
  bio TEXT NOT NULL DEFAULT '',
  intro TEXT NOT NULL DEFAULT '',
  video TEXT NOT NULL DEFAULT '',
  response_time INTEGER NOT NULL DEFAULT 0,
  member_since TEXT NOT NULL DEFAULT '',
  testimonials TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS prices (
  spread INTEGER PRIMARY KEY,
  credits INTEGER NOT NULL,
  productID TEXT NOT NULL DEFAULT 'None');
CREATE TABLE IF NOT EXISTS mediums (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  description TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS packages (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  formats TEXT NOT NULL DEFAULT '1',
  spreads TEXT NOT NULL DEFAULT '',
  decks TEXT NOT NULL DEFAULT '',
  uploads TEXT NOT NULL DEFAULT '',
  credits INTEGER NOT NULL,
  ordering INTEGER NOT NULL DEFAULT 0,
  counter INTEGER NOT NULL DEFAULT 0,
  reader_id INTEGER NOT NULL REFERENCES readers(id),
  skproductid TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS readings (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  reader_id INTEGER NOT NULL REFERENCES readers(id),
  package TEXT NOT NULL DEFAULT '',
  title TEXT NOT NULL DEFAULT '',
  status INTEGER NOT NULL DEFAULT 1,
  format INTEGER NOT NULL DEFAULT 1,
  spreads TEXT NOT NULL DEFAULT '',
  question TEXT NOT NULL DEFAULT '',
  preamble TEXT NOT NULL DEFAULT '',
  interpretation TEXT NOT NULL DEFAULT '',
  feedback TEXT NOT NULL DEFAULT '',
  additional TEXT NOT NULL DEFAULT '',
  credits INTEGER NOT NULL DEFAULT 0,
  started TEXT NOT NULL,
  statechanged TEXT NOT NULL,
  completed TEXT NOT NULL DEFAULT '',
  order_key TEXT UNIQUE);
CREATE TABLE IF NOT EXISTS spreads (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  created TEXT NOT NULL,
  record TEXT NOT NULL,
  UNIQUE (account_id, created));
-- Web id 1 names the demonstration spread in the app, which may never be ordered: a row of no
-- account keeps every client's spread from being numbered 1.
INSERT OR IGNORE INTO spreads (id, account_id, created, record) VALUES (1, 0, 'demonstration', '{}');
-- Every change of an account's saved spreads, whichever request makes it, counts up the account's
-- revision, so that a sync answer made of them is known to be current without reading them again.
CREATE TABLE IF NOT EXISTS spread_revisions (
  account_id INTEGER PRIMARY KEY,
  revision INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS spread_inserted AFTER INSERT ON spreads BEGIN
  INSERT INTO spread_revisions (account_id, revision) VALUES (NEW.account_id, 1)
    ON CONFLICT (account_id) DO UPDATE SET revision = revision + 1;
END;
CREATE TRIGGER IF NOT EXISTS spread_updated AFTER UPDATE ON spreads BEGIN
  INSERT INTO spread_revisions (account_id, revision) VALUES (OLD.account_id, 1)
    ON CONFLICT (account_id) DO UPDATE SET revision = revision + 1;
  INSERT INTO spread_revisions (account_id, revision) VALUES (NEW.account_id, 1)
    ON CONFLICT (account_id) DO UPDATE SET revision = revision + 1;
END;
CREATE TRIGGER IF NOT EXISTS spread_deleted AFTER DELETE ON spreads BEGIN
  INSERT INTO spread_revisions (account_id, revision) VALUES (OLD.account_id, 1)
    ON CONFLICT (account_id) DO UPDATE SET revision = revision + 1;
END;
CREATE TABLE IF NOT EXISTS devices (
  token TEXT PRIMARY KEY,
  device INTEGER NOT NULL,
  decks INTEGER NOT NULL,
  account_id INTEGER REFERENCES accounts(id),
  registered TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS recoveries (
  email TEXT NOT NULL,
  requested TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS decks (
  deckID INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  artists TEXT NOT NULL,
  description TEXT NOT NULL,
  genre TEXT NOT NULL,
  genre_id INTEGER NOT NULL,
  type TEXT NOT NULL,
  type_id INTEGER NOT NULL,
  salesrank INTEGER NOT NULL,
  version INTEGER NOT NULL DEFAULT 1,
  productID TEXT NOT NULL,
  languages TEXT NOT NULL DEFAULT 'en',
  free INTEGER NOT NULL DEFAULT 0,
  youtube TEXT NOT NULL DEFAULT '');
)SQL";

// Readers are inserted before the packages that refer to them. A quote inside a text is written
// twice, as SQL requires. Every spread number in a reader's paid_spreads or a package's spreads
// has a row in prices. Run a second time, the script stops at its first duplicate primary key.
const std::string_view demo = R"SQL(
INSERT INTO readers (id, name, alias, status, paid_spreads, decks, reversed_cards, attributes, experience,
  specialities, languages, bio, intro, video, response_time, member_since, testimonials) VALUES
(1, 'Isolde Marrow', 'isolde', 3, '301,304,305,312,317,318,321,328,375,371', '1', 1, 'Clairvoyant, Empath', 14,
 'Love and relationships, life purpose', 'English, French',
 'Isolde grew up on the Breton coast, where her grandmother read cards at the kitchen table. She has read professionally for fourteen years and is known for gentle, practical readings that leave you with something to do rather than something to fear.',
 'Gentle, practical readings about love and the path ahead.', 'https://www.youtube.com/watch?v=isolde-intro&t=2', 180, '2012-04-16 09:30:00',
 'Isolde saw straight to the heart of what was worrying me. - Marianne|Kind, honest and clear. I booked again the next month. - Theo'),
(2, 'Casimir Vale', 'casimir', 3, '301,302,304,305,306,312,313,321,322,323,325,326', '1', 0, 'Analytical, Direct', 9,
 'Career, money and decisions', 'English, German',
 'Casimir came to the cards from twenty years in engineering. He reads upright cards only and treats a spread like a map: where you stand, what is in the way, and the best road through.',
 'Straight answers for decisions about work and money.', 'https://youtu.be/casimir-intro', 90, '2015-09-02 14:00:00',
 'No fluff, just clear advice on my job offer. - Priya'),
(3, 'Wren Abernathy', 'wren', 3, '301,307,315,328,329,330,331,334,336,337', '1,4', 1, 'Intuitive, Spiritual', 21,
 'Self-discovery, spiritual growth, moon work', 'English',
 'Wren has taught tarot for over twenty years and writes a monthly moon letter. Her readings weave the cards with the lunar calendar and the seasons.',
 'Readings for growth, healing and the turning of the seasons.', '', 1440, '2009-11-21 20:15:00',
 'Wren''s moon reading changed how I plan my month. - Jo|Deep and beautifully written. - Sam'),
(4, 'Ottilie Grange', 'ottilie', 1, '305,312,317,319,320', '1', 1, 'Compassionate', 6,
 'Heartbreak, healing and new beginnings', 'English, Spanish',
 'Ottilie reads for people who are starting over. She is taking a short break and will be back soon.',
 'Warm readings for new beginnings (on a break just now).', '', 2880, '2018-02-08 10:00:00', '');

INSERT INTO prices (spread, credits, productID) VALUES
(301, 300, 'None'), (302, 400, 'None'), (303, 400, 'None'), (304, 450, 'None'), (305, 600, 'None'),
(306, 600, 'None'), (307, 600, 'None'), (312, 1500, 'None'), (313, 1200, 'None'), (315, 1500, 'None'),
(317, 700, 'None'), (318, 1000, 'None'), (319, 900, 'None'), (320, 800, 'None'), (321, 900, 'None'),
(322, 1000, 'None'), (323, 800, 'None'), (325, 1200, 'None'), (326, 600, 'None'), (328, 900, 'None'),
(329, 900, 'None'), (330, 1000, 'None'), (331, 1200, 'None'), (334, 900, 'None'), (336, 900, 'None'),
(337, 900, 'None'), (371, 1100, 'None'), (375, 300, 'None');

INSERT INTO mediums (id, title, description) VALUES
(1, 'Text', 'A written reading in the app, with replies.'),
(2, 'Audio', 'A recorded reading you can listen to in the app.'),
(3, 'Video', 'A filmed reading with the cards on the table.');

INSERT INTO packages (id, title, description, formats, spreads, decks, uploads, credits, ordering, counter,
  reader_id, skproductid) VALUES
(1, 'Heart Questions', 'Isolde reads a six card relationship spread about the person or bond you ask about, with advice for the weeks ahead.', '1,2', '318', '1', '', 1200, 1, 41, 1, 'pkg.heart'),
(2, 'Crossroads', 'Two options, one question: Casimir lays out both paths and says plainly where each leads.', '1', '325', '1', '', 1400, 2, 27, 2, 'pkg.crossroads'),
(3, 'Palm and Cards', 'Send a photograph of your palm; Wren reads it with a Tree of Life spread for the year ahead.', '1,3', '315', '1', '1', 2200, 3, 12, 3, 'pkg.palm'),
(4, 'New Moon Letter', 'A short written reading for the coming lunar month, drawn at the new moon.', '1', '336', '1', '', 700, 4, 0, 3, 'pkg.newmoon');

INSERT INTO decks (deckID, title, artists, description, genre, genre_id, type, type_id, salesrank, version,
  productID, languages, free, youtube) VALUES
(2, 'Lantern Tarot', 'Morvane Studio', 'A quiet deck of lamplit scenes in deep blues and amber.', 'Classic', 1, 'Full deck', 1, 1, 1, 'deck.lantern', 'en', 1, ''),
(3, 'Tidewater Tarot', 'Morvane Studio', 'Sea-washed colours and coastal symbols for readers who love the shore.', 'Nature', 2, 'Full deck', 1, 2, 1, 'deck.tidewater', 'en', 0, 'tidewater-tour'),
(4, 'Orchard Tarot', 'Morvane Studio', 'Fruit, blossom and the turning year drawn in bold linocut shapes.', 'Seasonal', 3, 'Full deck', 1, 3, 1, 'deck.orchard', 'en', 0, '');
)SQL";

} // namespace ServiceContent
