unit Beta;

interface

implementation

end.
