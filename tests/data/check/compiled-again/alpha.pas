unit Alpha;

interface
uses Beta;
implementation
uses MissingA;
end.
