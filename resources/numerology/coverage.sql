-- Build-time check: every number the numerology engine can produce has a text in its table,
-- and no table holds a text the engine can never ask for (a mistyped id). Missing or stray rows
-- are printed, then the CHECK on verdict fails the build, so an incomplete database never
-- replaces a good one. Everything here is TEMP and never reaches the shipped file.

-- Ranges of numbers per attribute, as the engine computes them:
--   reduceMasters results are 1-9, 11 and 22; the name numbers also give 0 for a name without
--   vowels, consonants or any letter; personal months and challenges are single digits.
CREATE TEMP TABLE span (tbl TEXT NOT NULL, lo INTEGER NOT NULL, hi INTEGER NOT NULL);
INSERT INTO temp.span VALUES
  ('expression', 0, 9), ('expression', 11, 11), ('expression', 22, 22),
  ('soulsurge', 0, 9), ('soulsurge', 11, 11), ('soulsurge', 22, 22),
  ('innerdreams', 0, 9), ('innerdreams', 11, 11), ('innerdreams', 22, 22),
  ('subself', 0, 9),
  ('lesson', 1, 9),
  ('lifepath', 1, 9), ('lifepath', 11, 11), ('lifepath', 22, 22),
  ('firstcycle', 1, 9), ('firstcycle', 11, 11),
  ('midcycle', 1, 9), ('midcycle', 11, 11), ('midcycle', 22, 22),
  ('endcycle', 1, 9), ('endcycle', 11, 11), ('endcycle', 22, 22),
  ('firstpinnacle', 1, 9), ('firstpinnacle', 11, 11), ('firstpinnacle', 22, 22),
  ('midpinnacles', 1, 9), ('midpinnacles', 11, 11), ('midpinnacles', 22, 22),
  ('endpinnacle', 1, 9), ('endpinnacle', 11, 11), ('endpinnacle', 22, 22),
  ('challenge', 0, 8),
  ('essence', 0, 9), ('essence', 11, 11), ('essence', 22, 22),
  ('day', 1, 9), ('day', 11, 11), ('day', 22, 22),
  ('day.summary', 1, 9), ('day.summary', 11, 11), ('day.summary', 22, 22),
  ('month', 1, 9),
  ('year', 1, 9), ('year', 11, 11), ('year', 22, 22),
  ('period1', 1, 9), ('period1', 11, 11), ('period1', 22, 22),
  ('period2', 1, 9), ('period2', 11, 11), ('period2', 22, 22),
  ('period3', 1, 9), ('period3', 11, 11), ('period3', 22, 22),
  ('tarotday.summary', 1, 22), ('tarotday.summary', 45, 100);

CREATE TEMP TABLE wanted (tbl TEXT NOT NULL, key TEXT NOT NULL);
INSERT INTO temp.wanted
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
  SELECT span.tbl, CAST(n.i AS TEXT) FROM temp.span JOIN n ON n.i BETWEEN span.lo AND span.hi;
INSERT INTO temp.wanted
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 25)
  SELECT 'letters', char(65 + i) FROM n;
INSERT INTO temp.wanted (tbl, key) VALUES
  ('explanations', 'expression'), ('explanations', 'soulsurge'), ('explanations', 'innerdreams'),
  ('explanations', 'subself'), ('explanations', 'lesson'), ('explanations', 'lifepath'),
  ('explanations', 'firstcycle'), ('explanations', 'midcycle'), ('explanations', 'endcycle'),
  ('explanations', 'firstpinnacle'), ('explanations', 'midpinnacles'),
  ('explanations', 'endpinnacle'), ('explanations', 'challenge'), ('explanations', 'essence'),
  ('explanations', 'letter'), ('explanations', 'day'), ('explanations', 'month'),
  ('explanations', 'year'), ('explanations', 'period1'), ('explanations', 'period2'),
  ('explanations', 'period3');

-- What the database holds: a key counts only when its text is present and not blank.
CREATE TEMP TABLE found (tbl TEXT NOT NULL, key TEXT NOT NULL);
INSERT INTO temp.found
  SELECT 'expression', id FROM expression WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'soulsurge', id FROM soulsurge WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'innerdreams', id FROM innerdreams WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'subself', id FROM subself WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'lesson', id FROM lesson WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'lifepath', id FROM lifepath WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'firstcycle', id FROM firstcycle WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'midcycle', id FROM midcycle WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'endcycle', id FROM endcycle WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'firstpinnacle', id FROM firstpinnacle WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'midpinnacles', id FROM midpinnacles WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'endpinnacle', id FROM endpinnacle WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'challenge', id FROM challenge WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'essence', id FROM essence WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'day', id FROM day WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'day.summary', id FROM day WHERE trim(coalesce(summary, '')) <> ''
  UNION ALL SELECT 'month', id FROM month WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'year', id FROM year WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'period1', id FROM period1 WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'period2', id FROM period2 WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'period3', id FROM period3 WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'tarotday.summary', id FROM tarotday WHERE trim(coalesce(summary, '')) <> ''
  UNION ALL SELECT 'letters', letter FROM letters WHERE trim(coalesce(description, '')) <> ''
  UNION ALL SELECT 'explanations', attribute FROM explanations
    WHERE trim(coalesce(explanation, '')) <> '';

SELECT 'missing text: ' || tbl || ' ' || key
  FROM (SELECT tbl, key FROM temp.wanted EXCEPT SELECT tbl, key FROM temp.found);
SELECT 'unexpected row: ' || tbl || ' ' || key
  FROM (SELECT tbl, key FROM temp.found EXCEPT SELECT tbl, key FROM temp.wanted);

CREATE TEMP TABLE verdict (complete INTEGER NOT NULL CHECK (complete));
INSERT INTO temp.verdict SELECT
  NOT EXISTS (SELECT tbl, key FROM temp.wanted EXCEPT SELECT tbl, key FROM temp.found)
  AND NOT EXISTS (SELECT tbl, key FROM temp.found EXCEPT SELECT tbl, key FROM temp.wanted);
