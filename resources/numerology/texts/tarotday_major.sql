-- The card of the day for the Major Arcana (card ids 1-22 of the built-in deck). Only the
-- summary is read: it follows the card's title in the daily notification, the pop-up and the
-- widget, so it never names the card itself (a user's deck may title its cards differently).

INSERT INTO tarotday (id, summary) VALUES
(1, 'Today favours a leap into something new. Travel light, stay curious and let the day surprise you, but look before you step.'),
(2, 'You have every tool you need today. Focus your will on one clear aim and make it happen.'),
(3, 'Listen more than you speak today. The answer you are looking for is already within you; trust your intuition.'),
(4, 'A day to nurture and be nurtured. Enjoy comfort, beauty and creativity, and let things grow at their own pace.'),
(5, 'Structure serves you today. Take charge, set clear boundaries and make decisions with a steady hand.'),
(6, 'Tradition and good counsel guide you today. Learn from someone experienced, or share what you know with someone who needs it.'),
(7, 'An important choice of the heart, or of values, comes into view. Choose what is true to you, not just what is easy.'),
(8, 'Determination carries the day. Hold your course, keep competing pulls under control and you will move forward.'),
(9, 'Gentle strength works best today. Patience and kindness will tame a difficult situation more surely than force.'),
(10, 'Step back from the noise today. Time alone, reflection or a quiet talk with a wise friend brings light.'),
(11, 'Circumstances are turning today. Stay open to a change of luck and be ready to move with it.'),
(12, 'Fairness and honesty matter today. Weigh the facts, take responsibility and expect a balanced outcome.'),
(13, 'Pause before acting today. Seeing things from a new angle, or letting go of control, reveals what you missed.'),
(14, 'Something is ready to end so that something new can begin. Let go cleanly today and make room for change.'),
(15, 'Moderation and balance are your allies today. Blend opposing needs patiently and the right mix will emerge.'),
(16, 'Notice what has a hold on you today: a habit, a fear or a relationship. Seeing it clearly is the first step to freedom.'),
(17, 'Brace yourself for a surprise today. A sudden shake-up clears away what was unstable; stay calm and rebuild on truer ground.'),
(18, 'Hope returns today. Trust that things are healing, and let a generous vision of the future guide you.'),
(19, 'Not everything is as it seems today. Move carefully, trust your instincts and wait for clarity before deciding.'),
(20, 'A bright, warm day of success and joy. Be openly yourself; your confidence will be well received.'),
(21, 'A day of reckoning and renewal. Answer your inner call, and an old matter can finally be laid to rest.'),
(22, 'Something reaches completion today. Celebrate how far you have come, and get ready for the next cycle to begin.');
