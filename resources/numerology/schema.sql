-- Numerology text database: one table of texts per numerology attribute, named by the
-- attribute in lower case and keyed by the number; the general explanation of every
-- attribute; and the meaning of each transit letter.
--
-- The app reads it with:
--   SELECT description FROM <attribute> WHERE id=<number>
--   SELECT summary FROM <attribute> WHERE id=<number>
--   SELECT explanation FROM explanations WHERE attribute='<attribute>'
--   SELECT description FROM letters WHERE letter='<capital letter>'
-- "description" is the full text of a number shown on the detail screens; "summary" is the
-- one- or two-sentence text that goes into the daily forecast (only "day" and "tarotday").

CREATE TABLE expression    (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE soulsurge     (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE innerdreams   (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE subself       (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE lesson        (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE lifepath      (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE firstcycle    (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE midcycle      (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE endcycle      (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE firstpinnacle (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE midpinnacles  (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE endpinnacle   (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE challenge     (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE essence       (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE day           (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE month         (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE year          (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE period1       (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE period2       (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);
CREATE TABLE period3       (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);

-- The card of the day, keyed by the built-in deck's card id (1-22 major arcana, 45-100 the
-- minor suites); only its summary is read.
CREATE TABLE tarotday      (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);

CREATE TABLE explanations  (attribute TEXT PRIMARY KEY NOT NULL, explanation TEXT);
CREATE TABLE letters       (letter TEXT PRIMARY KEY NOT NULL, description TEXT);
