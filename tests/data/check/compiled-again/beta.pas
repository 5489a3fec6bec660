unit Beta;

interface

implementation
uses Alpha, MissingB;
end.
